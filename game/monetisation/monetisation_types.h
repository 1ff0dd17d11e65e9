// Registers the monetisation component types: AdManager, AdController, AdOverlay,
// CallbacksController, CoinsAddedPopUp, WebViewController, XMLReader and LCMoreGames.
#pragma once

namespace bp {
class TypeRegistry;
}

void registerMonetisationTypes(bp::TypeRegistry& types);
