/*
 * Reads ownership as the union of two saved strings and writes a purchase or unlock to both. Buy
 * checks owner and cash, adds the new balance to the list of writes and hands it to Unlock, which
 * adds the two strings and saves everything in a single writeAll call.
 */
#include "game/garage/car_ownership.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/core/static_variables.h"

namespace {

char at(const std::string& s, int index) {
  return index >= 0 && index < static_cast<int>(s.size()) ? s[static_cast<size_t>(index)] : '0';
}

std::string marked(std::string s, int index, int length) {
  StaticVariables::SetCharAt(s, index, '1', length);
  return s;
}

// The saved car strings hold one character per car and never fewer than the first-run string.
int stringLength(int carCount) {
  return std::max(carCount, static_cast<int>(StaticVariables::kDefaultCars.size()));
}

}  // namespace

bool CarOwnership::Owns(const bp::Prefs& prefs, int index) {
  if (index == 0) return true;
  return at(StaticVariables::VehiclesUnlocked(prefs), index) == '1' ||
         at(prefs.getString(StaticVariables::sv_prefVehiclesBought, StaticVariables::kDefaultCars),
            index) == '1';
}

std::string CarOwnership::OwnedString(const bp::Prefs& prefs, int carCount) {
  // At least one character long, so car 0 reads as owned even with an empty list. Four cars with
  // only car 2 marked give "1010".
  std::string out(static_cast<size_t>(std::max(carCount, 1)), '0');
  for (int i = 0; i < static_cast<int>(out.size()); ++i)
    if (Owns(prefs, i)) out[static_cast<size_t>(i)] = '1';
  return out;
}

CarOwnership::Result CarOwnership::Buy(bp::Prefs& prefs, int index, int price, int carCount,
                                       std::vector<bp::PrefWrite> extra) {
  if (index < 0 || index >= carCount) return Result::NoSuchCar;
  if (Owns(prefs, index)) return Result::AlreadyOwned;
  const int cash = prefs.getInt(StaticVariables::sv_iprefMoneyEarned);
  // A negative price is refused too, since subtracting it would add cash. Cash equal to the price
  // is enough: 1500 for 1500 leaves 0.
  if (price < 0 || cash < price) return Result::TooLittleCash;
  extra.push_back({StaticVariables::sv_iprefMoneyEarned, cash - price});
  return Unlock(prefs, index, carCount, std::move(extra));
}

CarOwnership::Result CarOwnership::Unlock(bp::Prefs& prefs, int index, int carCount,
                                          std::vector<bp::PrefWrite> extra) {
  // The index is below carCount and the length is at least carCount, so the marked position lies
  // inside the written string.
  if (index < 0 || index >= carCount) return Result::NoSuchCar;
  const int length = stringLength(carCount);
  extra.push_back({StaticVariables::kVehiclesUnlockedKey,
                   marked(StaticVariables::VehiclesUnlocked(prefs), index, length)});
  extra.push_back({StaticVariables::sv_prefVehiclesBought,
                   marked(prefs.getString(StaticVariables::sv_prefVehiclesBought,
                                          StaticVariables::kDefaultCars),
                          index, length)});
  if (!prefs.writeAll(extra)) {
    bp::log::error("---------- car {}: the purchase could not be saved; nothing changed", index);
    return Result::NotSaved;
  }
  return Result::Bought;
}

const char* CarOwnership::Describe(Result r) {
  switch (r) {
    case Result::Bought:
      return "bought";
    case Result::AlreadyOwned:
      return "already owned";
    case Result::TooLittleCash:
      return "too little cash";
    case Result::NoSuchCar:
      return "no such car";
    case Result::NotSaved:
      return "not saved";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}
