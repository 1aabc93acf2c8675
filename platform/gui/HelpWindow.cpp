#include "platform/gui/HelpWindow.h"

#include "platform/gui/HelpWindowControls.h"
#include "platform/services/WebLinks.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vantrel::gui {

namespace {

// A page browser that takes the guide's pages (qthelp:// addresses) from the help engine.
class GuideBrowser : public QTextBrowser {
public:
    GuideBrowser(QHelpEngine *engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine)
    {
        // The window follows every link itself (HelpWindow::followLink): Qt's own handling
        // would give the guide's qthelp: links to the desktop, which cannot open them.
        setOpenLinks(false);
    }

    QVariant loadResource(int type, const QUrl &name) override
    {
        if (name.scheme() == QLatin1String("qthelp"))
            return m_engine->fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngine *m_engine;
};

// Sees every key pressed in the program: F1 that no window took for a command of its own.
class HelpKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        if (!key->isAutoRepeat())
            platform().showHelp(HelpRequest::Contents);
        return true;
    }
};

} // namespace

void installHelpKey()
{
    static QPointer<HelpKey> installed;
    if (installed || !qApp)
        return;
    installed = new HelpKey(qApp);
    qApp->installEventFilter(installed);
}

QString findHelpDocumentation(const QString &helpFileName)
{
    const QString base = QFileInfo(helpFileName).completeBaseName().toLower();
    if (base.isEmpty())
        return {};
    const QString appDir = QCoreApplication::applicationDirPath();
    for (const QString &folder :
         {appDir + QStringLiteral("/help"), appDir + QStringLiteral("/../share/vantrel/help")}) {
        const QString candidate = QDir(folder).filePath(base + QStringLiteral(".qch"));
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

HelpWindow::HelpWindow(const QString &documentation, const QString &collectionFolder,
                       QWidget *parent)
    : QMainWindow(parent), m_documentation(QFileInfo(documentation).absoluteFilePath())
{
    setObjectName(helpwindow::Window);
    setWindowTitle(QStringLiteral("Vantrel Help"));
    const QString folder = collectionFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                                     QStringLiteral("/help")
                               : collectionFolder;
    QDir().mkpath(folder);
    // The installed guide may sit in a folder nobody can write to; the engine's collection
    // and search index are the user's own.
    m_engine = new QHelpEngine(QDir(folder).filePath(QStringLiteral("vantrel.qhc")), this);
    m_engine->setReadOnly(false); // the engine registers the guide in its collection
    m_ready = m_engine->setupData();
    if (m_ready) {
        const QString space = QHelpEngineCore::namespaceName(m_documentation);
        m_namespace = space;
        m_ready = !space.isEmpty();
        // A guide registered from another place (an older build, another install) is replaced.
        if (m_ready && m_engine->registeredDocumentations().contains(space) &&
            m_engine->documentationFileName(space) != m_documentation)
            m_engine->unregisterDocumentation(space);
        if (m_ready && !m_engine->registeredDocumentations().contains(space))
            m_ready = m_engine->registerDocumentation(m_documentation);
    }
    build();
    resize(900, 640);
    // Escape, Ctrl+W and the platform's own close keys close the window wherever the focus is
    // in it. Each key once: two shortcuts on one key would cancel each other out.
    QList<QKeySequence> closeKeys{QKeySequence(Qt::Key_Escape)};
    for (const QKeySequence &keys : QKeySequence::keyBindings(QKeySequence::Close))
        if (!closeKeys.contains(keys))
            closeKeys.push_back(keys);
    if (!closeKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_W)))
        closeKeys.push_back(QKeySequence(Qt::CTRL | Qt::Key_W));
    for (const QKeySequence &keys : closeKeys) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::build()
{
    auto *splitter = new QSplitter(this);
    m_tabs = new QTabWidget(splitter);
    m_tabs->setObjectName(helpwindow::Tabs);
    m_browser = new GuideBrowser(m_engine, splitter);
    m_browser->setObjectName(helpwindow::Page);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 3);
    setCentralWidget(splitter);
    if (!m_ready) {
        m_browser->setPlainText(QStringLiteral("The user's guide %1 could not be read: %2")
                                    .arg(m_documentation, m_engine->error()));
        return;
    }

    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setObjectName(helpwindow::Contents);
    m_tabs->addTab(contents, QStringLiteral("&Contents"));
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showPage);
    // The chapters show at once under the guide's title.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, contents,
            [contents] { contents->expandToDepth(0); });

    auto *indexPage = new QWidget;
    auto *indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(new QLabel(QStringLiteral("&Look for:"), indexPage));
    m_indexFilter = new QLineEdit(indexPage);
    m_indexFilter->setObjectName(helpwindow::IndexFilter);
    qobject_cast<QLabel *>(indexLayout->itemAt(0)->widget())->setBuddy(m_indexFilter);
    QHelpIndexWidget *index = m_engine->indexWidget();
    index->setObjectName(helpwindow::Index);
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(index);
    m_tabs->addTab(indexPage, QStringLiteral("&Index"));
    connect(m_indexFilter, &QLineEdit::textChanged, index,
            [index](const QString &text) { index->filterIndices(text); });
    connect(m_indexFilter, &QLineEdit::returnPressed, index,
            &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink &link, const QString &) { showPage(link.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink> &links, const QString &) {
                if (!links.isEmpty())
                    showPage(links.constFirst().url);
            });

    QHelpSearchEngine *searchEngine = m_engine->searchEngine();
    auto *searchPage = new QWidget;
    auto *searchLayout = new QVBoxLayout(searchPage);
    QHelpSearchQueryWidget *query = searchEngine->queryWidget();
    query->setObjectName(helpwindow::SearchQuery);
    QHelpSearchResultWidget *results = searchEngine->resultWidget();
    results->setObjectName(helpwindow::SearchResults);
    searchLayout->addWidget(query);
    searchLayout->addWidget(results, 1);
    m_tabs->addTab(searchPage, QStringLiteral("&Search"));
    connect(query, &QHelpSearchQueryWidget::search, this,
            [this, query] { search(query->searchInput()); });
    connect(results, &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::showPage);

    // Choosing the index or the search, the user can type at once.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this, query](int tab) {
        QWidget *field = tab == 1   ? static_cast<QWidget *>(m_indexFilter)
                         : tab == 2 ? query->findChild<QLineEdit *>()
                                    : nullptr;
        if (field)
            field->setFocus();
    });

    m_engine->contentModel()->createContents(QString());
    m_engine->indexModel()->createIndex(QString());
    indexForSearch();
}

void HelpWindow::indexForSearch()
{
    if (m_indexed || !m_ready)
        return;
    m_indexed = true;
    // The index is built in the background once and kept with the collection.
    m_indexing = true;
    connect(m_engine->searchEngine(), &QHelpSearchEngine::indexingFinished, this,
            [this] { m_indexing = false; });
    m_engine->searchEngine()->scheduleIndexDocumentation();
}

void HelpWindow::showContents()
{
    if (m_ready) {
        m_tabs->setCurrentIndex(0);
        if (!currentPage().isValid())
            showPage(QUrl(QStringLiteral("qthelp://org.vantrel.guide/guide/html/index.html")));
    }
    standOverModalWindow(QApplication::activeModalWidget());
    show();
    raise();
    activateWindow();
}

// A modal window blocks every window but its own: asked for while one is open, the guide
// becomes a window of that one, so that it can be read and used until it closes.
void HelpWindow::standOverModalWindow(QWidget *modal)
{
    if (modal == this || modal == parentWidget())
        return;
    if (QWidget *old = parentWidget())
        old->removeEventFilter(this);
    const QRect place = geometry();
    const bool shown = isVisible();
    setParent(modal, windowFlags() | Qt::Window);
    setGeometry(place);
    if (modal)
        modal->installEventFilter(this);
    if (shown)
        show();
}

bool HelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The modal window it stood over has closed (it is about to go): the guide stays open,
    // over the modal window under it, if any, or on its own.
    if (watched == parentWidget() && event->type() == QEvent::Hide && !event->spontaneous()) {
        QWidget *next = QApplication::activeModalWidget();
        standOverModalWindow(next == watched ? nullptr : next);
    }
    return QMainWindow::eventFilter(watched, event);
}

void HelpWindow::followLink(const QUrl &link)
{
    const QUrl target = currentPage().resolved(link);
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("qthelp")) {
        // The guide's own pages; a page of another guide is none of the program's.
        if (m_ready && target.host().compare(m_namespace, Qt::CaseInsensitive) == 0)
            showPage(target);
        return;
    }
    // A web page opens in the browser; a link to anything else (a file, a program, mail)
    // is not followed.
    const QString address = target.toString(QUrl::FullyEncoded);
    if (isWebAddress(address))
        platform().openUrl(address);
}

void HelpWindow::showFullTextSearch()
{
    showContents();
    if (!m_ready)
        return;
    m_tabs->setCurrentIndex(2);
    if (auto *words = m_engine->searchEngine()->queryWidget()->findChild<QLineEdit *>())
        words->setFocus();
}

void HelpWindow::openAt(HelpRequest request)
{
    if (request == HelpRequest::Search)
        showIndex();
    else
        showContents();
}

void HelpWindow::showIndex()
{
    showContents();
    if (!m_ready)
        return;
    m_tabs->setCurrentIndex(1);
    m_indexFilter->setFocus();
}

void HelpWindow::search(const QString &words)
{
    QHelpSearchEngine *searchEngine = m_engine->searchEngine();
    if (m_indexing) {
        // The first search waits for the index that is being built.
        connect(
            searchEngine, &QHelpSearchEngine::indexingFinished, this,
            [searchEngine, words] { searchEngine->search(words); }, Qt::SingleShotConnection);
        return;
    }
    searchEngine->search(words);
}

void HelpWindow::showPage(const QUrl &url)
{
    m_browser->setSource(url);
}

QUrl HelpWindow::currentPage() const
{
    return m_browser->source();
}

} // namespace vantrel::gui
