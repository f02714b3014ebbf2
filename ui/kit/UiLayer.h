#pragma once

// Anchors the ui library until its first components land.
namespace ui {
const char *layerName();
}
