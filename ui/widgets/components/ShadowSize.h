#pragma once

// Size of a panel's soft shadow; the cards use `regular`.
enum class ShadowSize { small, regular };
