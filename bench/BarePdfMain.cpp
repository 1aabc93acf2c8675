#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// vantrel_bare_pdf PAGES TEXTS CHARS OUT.pdf: the least a program can do to print PAGES letter
// pages of TEXTS one-line texts of CHARS characters each with QPdfWriter, in the reports' font
// and unit. The reference of the report benchmark: the same pages through nothing but Qt.
// vantrel_bare_pdf --texts FILE OUT.pdf: the texts FILE lists, each at its place in its font
// ("x y pixels weight italic r g b text" a line, "=" ending a page).

namespace {

// Letter paper without margins at 1200 dpi, the painter in thousandths of an inch.
void startPdf(QPdfWriter &writer, QPainter &painter)
{
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    painter.begin(&writer);
    painter.scale(writer.width() / 8500.0, writer.height() / 11000.0);
}

int drawListedTexts(const QString &listing, const QString &out)
{
    QFile file(listing);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 2;
    QTextStream in(&file);
    QPdfWriter writer(out);
    QPainter painter;
    startPdf(writer, painter);
    QFont font(QStringLiteral("Liberation Sans"));
    bool pageEnded = false; // the writer starts on its first page
    QString line;
    while (in.readLineInto(&line)) {
        if (line == QLatin1String("=")) {
            pageEnded = true;
            continue;
        }
        if (pageEnded) {
            writer.newPage();
            pageEnded = false;
        }
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() < 8)
            continue;
        font.setPixelSize(qRound(parts[2].toDouble()));
        font.setWeight(QFont::Weight(parts[3].toInt()));
        font.setItalic(parts[4] == QLatin1String("1"));
        painter.setFont(font);
        painter.setPen(QColor(parts[5].toInt(), parts[6].toInt(), parts[7].toInt()));
        painter.drawText(QPointF(parts[0].toDouble(), parts[1].toDouble()), parts.mid(8).join(QLatin1Char(' ')));
    }
    return painter.end() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--texts"))
        return drawListedTexts(args[2], args[3]);
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: vantrel_bare_pdf PAGES TEXTS CHARS OUT.pdf\n");
        return 2;
    }
    const int pages = args[1].toInt();
    const int texts = args[2].toInt();
    const int chars = args[3].toInt();
    QPdfWriter writer(args[4]);
    QPainter painter;
    startPdf(writer, painter);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(125);
    painter.setFont(font);
    // Texts as varied as a collection's titles and names (a report of one repeated line would
    // compress to nothing and flatter the reference): words of random letters.
    std::uint32_t seed = 12345;
    auto nextText = [&seed, chars] {
        QString text;
        while (text.size() < chars) {
            seed = seed * 1664525u + 1013904223u;
            const int length = 2 + int(seed >> 28) % 8;
            if (!text.isEmpty())
                text += QLatin1Char(' ');
            for (int i = 0; i < length; ++i) {
                seed = seed * 1664525u + 1013904223u;
                const char first = i == 0 ? 'A' : 'a';
                text += QLatin1Char(char(first + int(seed >> 27) % 26));
            }
        }
        return text.left(chars);
    };
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        for (int i = 0; i < texts; ++i) {
            // Pages of many short texts (a sheet of labels) wrap to stay on the paper.
            const double y = 1000 + std::fmod((i / 2) * 240.0, 9000.0);
            const double x = i % 2 == 0 ? 1050 : 4350;
            painter.drawText(QPointF(x, y), nextText());
        }
    }
    return painter.end() ? 0 : 1;
}
