/*
 * Resolves a link to an address from the settings file and passes it to the desktop. A configured
 * value wins if it passes the web address test, otherwise the built-in default is used, and the
 * address is tested once more right before the launch.
 */
#include "platform/services/WebLinks.h"

#include "data/services/FieldCaptions.h"
#include "platform/services/PlatformServices.h"
#include "platform/store/SettingsFile.h"

#include <QUrl>

namespace vantrel {

bool isWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QString webLinkAddress(WebLink link)
{
    const bool product = link == WebLink::ProductPage;
    const QString fallback =
        QString::fromLatin1(product ? kDefaultProductPage : kDefaultMakerPage);
    const QString value = readSetting(QString::fromLatin1(kWebLinksSection),
                                      product ? QStringLiteral("ProductPage")
                                              : QStringLiteral("MakerPage"),
                                      fallback, QString::fromLatin1(kSettingsFileName));
    return isWebAddress(value) ? value.trimmed() : fallback;
}

bool openWebLink(WebLink link)
{
    const QString address = webLinkAddress(link);
    return isWebAddress(address) && platform().openUrl(address);
}

} // namespace vantrel
