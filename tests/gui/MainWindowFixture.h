#pragma once

#include "app/MainWindow.h"
#include "support/ScriptedPlatform.h"
#include "support/TempDir.h"

#include <QSize>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// One entry of a test collection.
struct TestEntry {
    QString title{};
    QString supplier{};
    QString category{};
    std::uint8_t deleted = 0;
};

// Starts the main window on a fresh folder (the working directory and the settings
// place), with the scripted desktop services. Modal windows that open meanwhile (the
// first-use notice, "press Add", Set Field Names unless a test answers it) are closed
// and their layout names recorded in `modalsShown`.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A collection in the test folder: a header record (unless `header` is false) and
    // the entries in file order. Returns its path.
    QString makeCollection(const QString &name, const std::vector<TestEntry> &entries,
                           bool header = true, const QString &headerTitle = {});
    // Every record of a collection in file order: title and deletion mark.
    std::vector<std::pair<QString, int>> records(const QString &path);

    void setSetting(const QString &section, const QString &key, const QString &value);
    QString setting(const QString &section, const QString &key);

    // Starts the window as the program does, without waiting for the splash. With a size
    // in dialog units the window opens at that size instead of maximised.
    void start(const QSize &openSize = {});

    vantrel::gui::Window &window() { return main->window(); }
    // Chooses a menu item or presses a button, as the user would.
    void trigger(const QString &useName);
    void clickRow(int row);
    void clickTab(int position);
    void clickLetter(int letter);
    void clickCheck(const QString &useName);

    QStringList rows(); // the texts of the list control
    QStringList tabs(); // the texts of the sheet's tabs
    QString text(const QString &useName);

    // Runs `act` on the next modal window once it is open (instead of closing it).
    void whenModal(std::function<void(QWidget *)> act);
    // Closes modal windows as they open; a test that drives one itself turns this off.
    void setAutoCloseModals(bool on) { m_autoClose = on; }

    TestFolder folder;
    vantrel::ScriptedPlatform scripted;
    std::unique_ptr<vantrel::MainWindow> main;
    QStringList modalsShown;

private:
    QTimer m_closer;
    bool m_autoClose = true;
    std::function<void(QWidget *)> m_onModal;
};
