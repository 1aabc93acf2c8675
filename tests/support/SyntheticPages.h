#pragma once

#include "reports/StoredPages.h"

#include <memory>

// Kept pages for tests: page N shows "Page N" in large type near its top and a frame.
namespace vantrel::testing {

std::unique_ptr<reports::StoredPages> syntheticPages(int count);

} // namespace vantrel::testing
