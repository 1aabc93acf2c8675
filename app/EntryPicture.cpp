// The entry's picture: the thumbnail in the picture box beside the list, choosing a picture
// file (by the dialog or by dropping it on the box) and the full-size viewer.

#include "app/EntryPicture.h"

#include "app/FormPanel.h"
#include "app/MainControls.h"
#include "app/MainLayout.h"
#include "app/MainWindow.h"
#include "data/record/Cp1252.h"
#include "dialogs/GraphicViewer.h"
#include "dialogs/Notices.h"
#include "platform/gui/PictureLoader.h"
#include "platform/services/PlatformServices.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <functional>

namespace vantrel {

namespace {

const QString kPictureBox = mainctl::Image;
const QString kNoImage = QStringLiteral("noimage.gif");
const QString kPickTitle = QStringLiteral("Pick a Graphic File");
const QString kLatePicture = QStringLiteral("latePicture");

// The one local file a drag carries, or nothing.
QString droppedFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return {};
    const QUrl url = mime->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

// Lets the picture box take a picture file dragged from the file manager.
class PictureDrop : public QObject {
public:
    PictureDrop(QWidget *box, std::function<void(const QString &)> chosen)
        : QObject(box), m_chosen(std::move(chosen))
    {
        box->setAcceptDrops(true);
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(event);
            if (droppedFile(drag->mimeData()).isEmpty())
                return false;
            drag->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            const QString file = droppedFile(drop->mimeData());
            if (file.isEmpty())
                return false;
            drop->acceptProposedAction();
            m_chosen(file);
            return true;
        }
        return false;
    }

private:
    std::function<void(const QString &)> m_chosen;
};

// Shows a picture that was still being decoded when its entry was shown, once it is ready
// and its entry still names it.
class LatePicture : public QObject {
public:
    LatePicture(QWidget *box, std::function<void(const QString &)> arrived)
        : QObject(box), m_arrived(std::move(arrived))
    {
        setObjectName(kLatePicture);
        connect(&gui::PictureDecoder::instance(), &gui::PictureDecoder::decoded, this,
                [this](const QString &path, const QSize &centre) {
                    if (path == m_path && centre == m_centre)
                        m_arrived(path);
                });
    }
    // The picture now awaited, instead of any before it (which is no longer decoded if it
    // has not begun).
    void await(const QString &path, const QSize &centre)
    {
        if (!m_path.isEmpty() && (m_path != path || m_centre != centre))
            gui::PictureDecoder::instance().forget(m_path, m_centre);
        m_path = path;
        m_centre = centre;
    }
    // The awaited picture is on show: its report, which may still be on its way, is no longer
    // wanted (it would show the picture again, which was taken out of the decoder, and so
    // decode it anew, again and again).
    void shown()
    {
        m_path.clear();
        m_centre = {};
    }

private:
    std::function<void(const QString &)> m_arrived;
    QString m_path;
    QSize m_centre;
};

} // namespace

EntryPicture::EntryPicture(MainWindow &main) : m_main(main), m_collection(main.collection()) {}

gui::Window &EntryPicture::window() const
{
    return m_main.window();
}

void EntryPicture::refreshThumbnail()
{
    const QRect at = window().position(kPictureBox);
    IWIDTH = 60;
    IHEIGHT = 80;
    window().setPosition(kPictureBox, at.x(), at.y(), IWIDTH, IHEIGHT);
    QString file = cp1252::toQString(m_collection.shown().text(Field::GRAPHICFILE)).trimmed();
    if (!file.isEmpty()) {
        // Decoded off the window's thread; a picture not ready after a moment shows when it
        // is, and the built-in one stands in until then. The box is cut to 80 x 100 below:
        // only that much of a larger picture is decoded (the size the picture box asks for,
        // with its pixel each way for the rounding of dialog units).
        const gui::DialogUnits &units = window().units();
        const QSize centre(units.toPixelsX(80) + 1, units.toPixelsY(100) + 1);
        QWidget *box = window().control(kPictureBox);
        auto *late = box ? dynamic_cast<LatePicture *>(
                               box->findChild<QObject *>(kLatePicture, Qt::FindDirectChildrenOnly))
                         : nullptr;
        if (box && !late)
            late = new LatePicture(box, [this](const QString &path) {
                if (cp1252::toQString(m_collection.shown().text(Field::GRAPHICFILE)).trimmed() ==
                    path)
                    refreshThumbnail();
            });
        if (late)
            late->await(file, centre);
        if (!gui::PictureDecoder::instance().request(file, centre))
            file.clear();
        else if (late)
            late->shown();
    }
    if (!file.isEmpty())
        window().setPicture(kPictureBox, file, QSize(80, 100));
    // No picture, or a missing or unreadable file: the built-in one, drawn at 60 x 80.
    if (file.isEmpty() || window().pictureSize(kPictureBox).isEmpty())
        window().setPictureDrawnAt(kPictureBox, kNoImage, QSize(IWIDTH, IHEIGHT));
    // Loading gives the box the picture's own size; a larger picture is cut to 80 x 100.
    const QRect loaded = window().position(kPictureBox);
    IWIDTH = std::min(loaded.width(), 80);
    IHEIGHT = std::min(loaded.height(), 100);
    window().setPosition(kPictureBox, at.x(), at.y(), IWIDTH, IHEIGHT);
}

void EntryPicture::acceptPictureDrops()
{
    QWidget *box = window().control(kPictureBox);
    if (!box)
        return;
    new PictureDrop(box, [this](const QString &file) { attachGraphic(file); });
    // On a large screen a tall picture reaches down to the letter bar: the letters stay on top.
    for (int letter = 1; letter <= 26; ++letter)
        if (QWidget *button = window().control(letterUseName(letter)))
            button->raise();
}

void EntryPicture::pickGraphic()
{
    // Without an entry there is nothing to give the picture to.
    if (m_collection.currentPointer() == 0) {
        PRESSADD(&window());
        return;
    }
    FileDialogRequest request;
    request.title = kPickTitle;
    request.filter = QStringLiteral("Gif|*.GIF|JPEG|*.jpg|Bitmap|*.BMP|Paintbrush|*.PCX|"
                                    "Windows Metafile|*.WMF|Icon|*.ICO|ALL|*.*");
    // The dialog opens on the entry's current picture.
    QString path = cp1252::toQString(m_collection.shown().text(Field::GRAPHICFILE)).trimmed();
    if (!platform().fileDialog(request, path))
        return;
    attachGraphic(path);
}

void EntryPicture::attachGraphic(const QString &path)
{
    if (m_collection.currentPointer() == 0) {
        PRESSADD(&window());
        return;
    }
    // A path the field cannot hold whole would name another file once cut or changed.
    const std::optional<std::string> bytes = cp1252::fromQString(path);
    const std::size_t width = fieldInfo(Field::GRAPHICFILE).width;
    if (!bytes || bytes->size() > width) {
        MessageRequest refusal;
        refusal.caption = kPickTitle;
        refusal.icon = MessageIcon::Exclamation;
        refusal.text =
            !bytes ? QStringLiteral("The name of this picture file holds characters that an "
                                    "entry cannot store:\n%1\n\nRename the file or its folder "
                                    "and pick it again.")
                         .arg(path)
                   : QStringLiteral("The path of this picture file is longer than the %1 "
                                    "characters an entry can store:\n%2\n\nMove the file to a "
                                    "shorter path and pick it again.")
                         .arg(width)
                         .arg(path);
        platform().message(refusal);
        return;
    }
    m_collection.editField(Field::GRAPHICFILE, *bytes);
    // Saved at once, as a new version with its undo step; the save shows the new thumbnail.
    m_main.form().leaveShownEntry(LeaveFor::SameEntry);
}

void EntryPicture::viewGraphic()
{
    VIEWGRAPHIC(cp1252::toQString(m_collection.shown().text(Field::GRAPHICFILE)), &window());
    m_main.form().leaveShownEntry(LeaveFor::SameEntry);
}

void EntryPicture::viewGraphicOnly()
{
    VIEWGRAPHIC(cp1252::toQString(m_collection.shown().text(Field::GRAPHICFILE)), &window());
}

} // namespace vantrel
