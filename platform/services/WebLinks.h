#pragma once

#include <QString>

// The two web pages the program links to (the Help menu, the About box). Their addresses are
// settings of "Vantrel.ini", section [WebLinks], keys "ProductPage" and "MakerPage", with ours
// as defaults. Only http and https addresses are opened, through the desktop's URL launcher:
// an edited settings file cannot make a link run a program or open a local file.

namespace vantrel {

enum class WebLink { ProductPage, MakerPage };

inline constexpr const char *kWebLinksSection = "WebLinks";
inline constexpr const char *kDefaultProductPage = "https://www.brimwell.example/vantrel/";
inline constexpr const char *kDefaultMakerPage = "https://www.brimwell.example/";

// The address from the settings file, or the default when it is missing or not a web address.
QString webLinkAddress(WebLink link);
// True for an absolute http or https address with a host.
bool isWebAddress(const QString &address);
// Opens the page in the browser without waiting; false when it could not be started.
bool openWebLink(WebLink link);

} // namespace vantrel
