// Every crafted collection opened by the main window at start-up: a clear message or a
// repaired open, never a crash, a hang, a halt or a change to a refused file.

#include "MainWindowFixture.h"
#include "crafted/CraftedCollections.h"
#include "reports/CustomReport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

using namespace vantrel;

namespace {

QByteArray fingerprint(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return info.exists() ? QByteArray("not a file") : QByteArray("absent");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "unreadable";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class CraftedCollectionsWindowTest : public MainWindowFixture {};

TEST_F(CraftedCollectionsWindowTest, EachIsRefusedWithAMessageOrRepairedNeverChangedOrHalting)
{
    int tried = 0;
    for (const crafted::CraftedFile &file : crafted::craftedFiles()) {
        SCOPED_TRACE(file.name);
        QString path;
        if (!crafted::make(file, folder.path(), path))
            continue; // cannot be made here (as root, for one)
        ++tried;
        const QByteArray before = fingerprint(path);
        scripted.reset();
        if (file.outcome == crafted::Outcome::AsksRebuild)
            scripted.answerMessage(Button::No); // leaves the file as it is, and ends the run
        setSetting(QStringLiteral("CurrentFile"), QStringLiteral("KestrumFile"), path);
        start();
        switch (file.outcome) {
        case crafted::Outcome::Refused:
            ASSERT_EQ(scripted.messages.size(), 1u);
            EXPECT_TRUE(scripted.messages[0].text.contains(QLatin1String(file.says)))
                << scripted.messages[0].text.toStdString();
            EXPECT_FALSE(main->isCollectionOpen());
            EXPECT_EQ(scripted.haltCount, 0);
            EXPECT_EQ(fingerprint(path), before);
            break;
        case crafted::Outcome::Opens:
            EXPECT_TRUE(scripted.messages.empty());
            EXPECT_TRUE(main->isCollectionOpen());
            EXPECT_EQ(rows().size(), 3);
            break;
        case crafted::Outcome::AsksRebuild:
            ASSERT_FALSE(scripted.messages.empty());
            EXPECT_TRUE(scripted.messages[0].text.contains(QLatin1String(file.says)));
            EXPECT_EQ(scripted.haltCount, 1);
            EXPECT_EQ(fingerprint(path), before);
            break;
        }
        main->shutDown();
        main.reset();
        // The custom report's range lists read the file on their own: a list or an error (the
        // fields they read are checked as any read checks them), each value once, and a
        // refused file still as it was.
        for (const reports::SortFieldRow &row : reports::sortFieldRows()) {
            StoreError error;
            const std::vector<QString> values = reports::rangeList(path, row, &error);
            EXPECT_TRUE(error.code == 0 || values.empty()) << row.slot;
            for (std::size_t i = 1; i < values.size(); ++i)
                EXPECT_NE(values[i - 1], values[i]) << row.slot;
        }
        if (file.outcome != crafted::Outcome::Opens) {
            EXPECT_EQ(fingerprint(path), before);
        }
    }
    std::printf("crafted collections opened by the window: %d\n", tried);
    EXPECT_GE(tried, 18);
}

} // namespace
