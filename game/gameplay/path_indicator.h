// PathIndicator: the route of a level — indicators that light up one after another and that
// must all be driven through before a parking counts.
//
// On the route's parent object; script_pathArray lists the indicators (PathIndicatorTrigger).
// Element 0 is lit at the start step. Each indicator object is named after the index of the
// indicator that lights up after it ("1", "2", ...; the last one a number at or above the list's
// length), so the chain order is scene data. The route is complete once every indicator object
// has been deactivated (passed). PathIndicator::staticscript points at the live route.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/live_instance.h"
#include "engine/core/type_registry.h"

class PathIndicatorTrigger;

class PathIndicator : public bp::Component {
 public:
  static inline bp::LiveInstance<PathIndicator> staticscript;

  /// The route's indicators.
  std::vector<PathIndicatorTrigger*> script_pathArray;
  /// Result of the last route check.
  bool isPathComplete = false;

  PathIndicator() { staticscript.bind(this); }
  static void describe(bp::TypeBuilder<PathIndicator>& t);

  /// True when no indicator object of the list is still active. An empty list returns the
  /// last result (false at first): a route needs at least one indicator. O(indicators).
  bool CheckIfAllPathSCrossed();
  /// Lights the indicator whose index `name` gives, if it is below the list's length.
  void ActivateNextPath(std::string name);

 protected:
  void start() override;
};
