#pragma once

#include "platform/graphics/TextMetrics.h"

// The measuring backend of layout tests: every font is a grid of equal cells, so that expected
// positions can be worked out by hand and do not depend on the fonts of the machine.
//
// From the description's height:
//   lfHeight < 0: character height E = -lfHeight, internal leading L = E / 5, cell height H = E + L;
//   lfHeight > 0: H = lfHeight, L = H / 6, E = H - L (the same pairs as above);
//   lfHeight = 0: E = 13.
// Then descent D = E / 4, ascent A = H - D, external leading = E / 10, and every character (every
// UTF-16 code unit but the second half of a surrogate pair) advances W = lfWidth when that is
// positive, else max(1, E / 2). Weight, italics and face change nothing. The underscore lies
// max(1, D / 2) below the baseline, max(1, E / 10) thick.
//
// Drawing paints each visible character as a solid box W - 1 pixels wide (at least 1) from the
// baseline up E - D pixels (the character height above the baseline), so pixel tests can see where
// text went.
class TFixedMetrics : public TTextMetricsBackend {
public:
    std::shared_ptr<const TFontFace> Realize(const TLogFont& Font) override;
    const char* Name() const override { return "fixed"; }
};
