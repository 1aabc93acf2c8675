#pragma once

#include "platform/services/PlatformServices.h"

#include <QMainWindow>
#include <QString>
#include <QUrl>

class QHelpEngine;
class QLineEdit;
class QTabWidget;
class QTextBrowser;

// The program's user's guide: a window over Qt's help engine with the guide's contents, its
// keyword index and a full-text search beside the page shown. Escape or Ctrl+W closes it. The guide
// is a compiled help file (vantrel.qch) kept beside the program; the engine's own collection, which
// holds the search index, is kept in a folder the user can write to.

namespace vantrel::gui {

// The compiled guide a help file name selects ("vantrel.hlp" -> vantrel.qch), looked for in
// help/ beside the program (the build tree) and in ../share/vantrel/help (installed); empty when
// there is none.
QString findHelpDocumentation(const QString &helpFileName);

// F1 in any window of the program, a modal one too, asks the platform for the guide's contents,
// as the Help menu's first item does. Once for the application; more calls change nothing.
void installHelpKey();

class HelpWindow : public QMainWindow {
public:
    // `documentation`: the .qch file. `collectionFolder`: where the engine keeps its collection
    // and search index; empty: the user's cache folder.
    explicit HelpWindow(const QString &documentation, const QString &collectionFolder = {},
                        QWidget *parent = nullptr);
    ~HelpWindow() override;

    // False when the guide could not be read; the window then shows the reason.
    bool isReady() const { return m_ready; }
    QString documentation() const { return m_documentation; }

    void showContents(); // the contents, and the guide's first page
    // What the Help menu asks for: Contents the contents; Search the keyword index, since the
    // menu's search looks a topic up by its keyword (the full-text search is the next tab).
    void openAt(HelpRequest request);
    void showIndex();          // the keyword index, "Look for:" ready for typing
    void showFullTextSearch(); // the full-text search, ready for typing

    // Searches the guide for `words` as the search tab does (the results list fills).
    void search(const QString &words);
    void showPage(const QUrl &url);
    QUrl currentPage() const;
    // What a click on a link of the page does: the guide's own pages show here, web pages
    // open in the browser (PlatformServices::openUrl), anything else is not followed.
    void followLink(const QUrl &link);
    QHelpEngine *engine() const { return m_engine; }
    bool isIndexing() const { return m_indexing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void indexForSearch();
    void standOverModalWindow(QWidget *modal);

    QString m_documentation;
    QString m_namespace; // the guide's, the host of its qthelp: addresses
    QHelpEngine *m_engine = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTextBrowser *m_browser = nullptr;
    QLineEdit *m_indexFilter = nullptr;
    bool m_ready = false;
    bool m_indexed = false;
    bool m_indexing = false; // the search index is being built
};

} // namespace vantrel::gui
