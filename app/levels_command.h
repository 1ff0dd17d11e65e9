// `baypark levels` and `baypark cars`: the level and car catalogs as the game reads them, one
// entry a line, for the tools that draw the level cards and for people adding a level or a car.
#pragma once

#include <iosfwd>
#include <string>

namespace baypark {

/// Prints "<scene>\t<number>\t<name>\t<file>" for every level of `assetDir`; exit status 0, or
/// 2 with the catalog's error on `err`.
int runLevelsCommand(const std::string& assetDir, std::ostream& out, std::ostream& err);
/// Prints "<number>\t<name>\t<object>\t<trailer or ->\t<price>\t<heavy or ->" for every car.
int runCarsCommand(const std::string& assetDir, std::ostream& out, std::ostream& err);

}  // namespace baypark
