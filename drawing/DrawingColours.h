#pragma once
// The colours DrawMaps draws with, in the 0x00BBGGRR form of the surface.

#include "base/Colour.h"

namespace karvello {

inline constexpr RgbColour kBlack = 0x000000;
inline constexpr RgbColour kGrey = 0x808080;
inline constexpr RgbColour kSilver = 0xC0C0C0;
// Lines between the same marker on two maps: lighter than the label lines.
inline constexpr RgbColour kLinkGrey = 0xA0A0A0;
// QTL drawn without a colour of their own.
inline constexpr RgbColour kQtlColour = 0x000000;
// The curves of LOD profiles, one a phenotype, taken in turn: Okabe and
// Ito's colours that readers with any colour vision tell apart (blue,
// vermilion, bluish green, reddish purple, orange, sky blue; their yellow is
// too pale on white).
inline constexpr RgbColour kLodColours[] = {0xB27200, 0x005ED5, 0x739E00,
                                            0xA779CC, 0x009FE6, 0xE9B456};
// The threshold lines of LOD profiles.
inline constexpr RgbColour kThresholdGrey = 0x606060;

} // namespace karvello
