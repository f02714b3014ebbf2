#pragma once

#include <QString>

// The Yssel deployment as the registered Bitcoin configuration provider
// reports it, each with a fallback for while no provider is registered or it
// reports an empty text. The built-in Esplora endpoint and explorer host are
// settings of the build (core/CMakeLists.txt).

// The deployment id; "yssel" by default.
QString ysselNetworkId();
// Esplora endpoint of the Yssel network.
QString ysselEsploraUrl();
// Block-explorer host of the Yssel network (links use https).
QString ysselExplorerHost();
