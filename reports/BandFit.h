#pragma once

#include "reports/PageModel.h"

#include <optional>
#include <vector>

// A band laid out for one entry, and the part of it that fits the room a page has left. A band
// is cut between whole text lines, never through one; whatever stands below the cut (lines,
// boxes, the rest of a text) is what remains, moved up to start at the top of the next page.

namespace vantrel::reports {

struct LaidOutBand {
    std::vector<PageItem> items; // from the band's top-left corner
    double height = 0;
};

struct BandFit {
    LaidOutBand placed;                 // what stands within the room
    std::optional<LaidOutBand> remains; // what goes on below the next page's header
};

// The part of `band` that fits `room` (thousandths of an inch from its top). `freshPage`: the
// room is a whole page's, so something must be placed even where no cut fits (a single line
// taller than the page is then kept, running over its end) to make headway.
BandFit fitBand(LaidOutBand band, double room, bool freshPage);

} // namespace vantrel::reports
