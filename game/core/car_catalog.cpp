/*
 * Turns the car list's JSON into catalog rows and keeps one catalog per asset folder. read() stops
 * at the first bad row, so its caller gets either the complete list or a CatalogError. of()
 * catches that error, so its callers see an empty list instead.
 */
#include "game/core/car_catalog.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"

CarCatalog CarCatalog::read(const std::string& assetDir) {
  using nlohmann::json;
  json doc;
  try {
    doc = bp::SceneLoader::readFile(assetDir + "/" + kFile, kFile);
  } catch (const bp::SceneError& e) {
    throw CatalogError(e.what());
  }
  // Points into doc, which must stay alive and unchanged until the rows are read. If several
  // CarRosters match, the last one wins.
  const json* rows = nullptr;
  if (auto comps = doc.find("components"); comps != doc.end() && comps->is_array())
    for (const json& c : *comps)
      if (c.is_object() && c.value("type", json()) == "CarRoster" && c.contains("cars"))
        rows = &c["cars"];
  if (!rows || !rows->is_array() || rows->empty())
    throw CatalogError(fmt::format(
        "\"{}\": its root needs a CarRoster with the list of \"cars\", car 0 first", kFile));
  CarCatalog c;
  for (const json& row : *rows) {
    // count() is this row's index, because every earlier row was either pushed or threw.
    const std::string where = fmt::format("\"{}\": CarRoster car {}", kFile, c.count());
    if (!row.is_object()) throw CatalogError(where + ": a car is an object {name, car, ...}");
    CatalogCar car;
    // A missing key takes its default; a value that cannot be converted, such as a text for the
    // price, throws.
    try {
      car.name = row.value("name", "");
      car.object = row.value("car", "");
      car.trailer = row.value("trailer", "");
      car.price = row.value("price", 0);
      car.heavy = row.value("heavy", false);
    } catch (const json::exception&) {
      throw CatalogError(where +
                         ": \"name\", \"car\" and \"trailer\" are texts, \"price\" a "
                         "whole number and \"heavy\" true or false, got " +
                         row.dump());
    }
    if (car.object.empty()) throw CatalogError(where + ": \"car\" must name the car's object");
    c.cars_.push_back(std::move(car));
  }
  return c;
}

const CarCatalog& CarCatalog::of(const bp::Engine& engine) {
  static std::map<std::string, std::unique_ptr<CarCatalog>> read_;
  const std::string dir = engine.assetPath("");
  auto& slot = read_[dir];
  if (!slot) {
    // Stored before reading, so after a failure later calls find the slot filled and do not read
    // again.
    slot = std::make_unique<CarCatalog>();
    try {
      *slot = read(dir);
    } catch (const CatalogError& e) {
      bp::log::error("cars: {}", e.what());
    }
  }
  return *slot;
}
