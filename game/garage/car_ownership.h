// CarOwnership: which cars the player owns, and the purchase and unlock writes, as both garage
// set-ups and the menu's car offer share them.
//
// Saved progress keeps two car strings, one character per car, '1' owned: "vehicle" (the car
// selection garage and the menu's offer) and "sv_prefVehiclesBought" (the showroom). A car is
// owned when either string marks it, and every purchase or unlock marks it in both, so a car won
// anywhere is owned in every garage.
//
// Each purchase or unlock is one store transaction (bp::Prefs::writeAll): the cash, both strings
// and the other entries of the step are written together, so a process killed at any moment
// leaves either the whole purchase or none of it. The price is checked against the cash read at
// that moment; cash never goes below 0 and an owned car is never paid for again.
//
// Strings shorter than the car list (old or damaged data) read as '0' for the missing cars and
// are padded with '0' when written. Stateless; main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/store/prefs.h"

class CarOwnership {
 public:
  CarOwnership() = delete;

  /// True when either car string marks car `index` (car 0 is always owned).
  static bool Owns(const bp::Prefs& prefs, int index);
  /// The union of the two strings, at least `carCount` characters long.
  static std::string OwnedString(const bp::Prefs& prefs, int carCount);

  enum class Result { Bought, AlreadyOwned, TooLittleCash, NoSuchCar, NotSaved };

  /// Buys car `index` for `price` with the player's cash: when the cash read now is at least the
  /// price, writes cash - price, marks the car in both strings and adds `extra` (for instance
  /// "latestlevelunlocked"), all in one transaction. Nothing changes for any other result.
  static Result Buy(bp::Prefs& prefs, int index, int price, int carCount,
                    std::vector<bp::PrefWrite> extra = {});
  /// Unlocks car `index` free of charge (a watched video, the menu's offer): marks it in both
  /// strings and adds `extra`, in one transaction; cash is untouched. An owned car is marked
  /// again (the extras still apply). NoSuchCar for an index outside 0..carCount-1.
  static Result Unlock(bp::Prefs& prefs, int index, int carCount,
                       std::vector<bp::PrefWrite> extra = {});

  /// Short text of a result for log lines ("bought", "too little cash", ...).
  static const char* Describe(Result r);
};
