/*
 * Checks which address each web link resolves to and what is then opened. The test reads the
 * defaults before any setting exists, then writes addresses to the settings file and looks each
 * one up again, so every lookup must see the latest write. The scripted platform records the
 * opened addresses for the final comparison.
 */
#include "platform/services/WebLinks.h"

#include "platform/store/SettingsFile.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace vantrel;

TEST(WebLinks, AddressesComeFromTheSettingsFileAndOnlyWebAddressesAreOpened)
{
    TestFolder folder;
    ScriptedPlatform scripted;
    EXPECT_EQ(webLinkAddress(WebLink::ProductPage), kDefaultProductPage);
    EXPECT_EQ(webLinkAddress(WebLink::MakerPage), kDefaultMakerPage);

    const QString ini = QStringLiteral("Vantrel.ini");
    ASSERT_TRUE(writeSetting(kWebLinksSection, QStringLiteral("MakerPage"),
                             QStringLiteral("http://makers.example.org/vantrel"), ini));
    EXPECT_EQ(webLinkAddress(WebLink::MakerPage), "http://makers.example.org/vantrel");
    EXPECT_TRUE(openWebLink(WebLink::MakerPage));

    // Anything but a web address falls back to ours: no program, file or script is started.
    for (const char *unsafe : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm",
                               "https://", "ftp://example.org/", "$(reboot)"}) {
        ASSERT_TRUE(writeSetting(kWebLinksSection, QStringLiteral("ProductPage"),
                                 QString::fromLatin1(unsafe), ini));
        EXPECT_EQ(webLinkAddress(WebLink::ProductPage), kDefaultProductPage) << unsafe;
        EXPECT_FALSE(isWebAddress(QString::fromLatin1(unsafe))) << unsafe;
    }
    // The last refused text is still in the settings here, so the default page is what opens.
    EXPECT_TRUE(openWebLink(WebLink::ProductPage));
    EXPECT_EQ(scripted.urlsOpened,
              (std::vector<QString>{"http://makers.example.org/vantrel", kDefaultProductPage}));
}
