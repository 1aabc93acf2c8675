#pragma once

// Use names of the picture viewer's controls (their objectName), written once so that the
// compiler checks every use of them.

namespace vantrel::graphicviewer {

inline constexpr char Image[] = "?IMAGE";
inline constexpr char Ok[] = "?OK";

} // namespace vantrel::graphicviewer
