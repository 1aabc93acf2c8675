/*
 * Converts between stored text values and what an entry field shows, by the kind of picture.
 * formatPicture() accepts whatever is stored, while parsePicture() returns nothing for input it
 * refuses, so a caller can tell refusal from an empty value.
 */
#include "platform/gui/BindingFormats.h"

#include "data/record/Cp1252.h"
#include "data/record/DisplayFormats.h"

#include <QRegularExpression>

namespace vantrel::gui {

QString formatPicture(const Picture &pic, const QString &value)
{
    switch (pic.kind) {
    case Picture::Kind::Text:
        // Longer text is cut for display, whereas parsePicture() refuses it.
        return pic.length > 0 ? value.left(pic.length) : value;
    case Picture::Kind::Currency:
        // Empty or non-numeric text converts to 0.
        return picture::formatCurrencyEntry(value.trimmed().toLongLong());
    case Picture::Kind::Date: {
        const QByteArray digits = value.trimmed().toLatin1();
        return picture::displayDateField(std::string_view(digits.constData(), digits.size()));
    }
    case Picture::Kind::Number:
        return value.trimmed().isEmpty() ? QStringLiteral("0") : value.trimmed();
    }
    return value;
}

std::optional<QString> parsePicture(const Picture &pic, const QString &typed)
{
    switch (pic.kind) {
    case Picture::Kind::Text:
        if ((pic.length > 0 && typed.size() > pic.length) || !cp1252::canEncode(typed))
            return std::nullopt;
        return typed;
    case Picture::Kind::Currency: {
        const std::optional<Hundredths> amount = picture::parseCurrency(typed);
        if (!amount)
            return std::nullopt;
        // Zero is stored as empty text, which formatPicture() reads as 0 again.
        return *amount == 0 ? QString() : QString::number(*amount);
    }
    case Picture::Kind::Date: {
        const std::optional<std::string> field = picture::dateFieldFromTyped(typed);
        if (!field)
            return std::nullopt;
        return QString::fromStdString(*field);
    }
    case Picture::Kind::Number: {
        const QString trimmed = typed.trimmed();
        if (trimmed.isEmpty())
            return QStringLiteral("0");
        static const QRegularExpression shape(QStringLiteral("^-?[0-9]+$"));
        // The length covers the sign and leading zeros as typed: "-12" needs 3.
        if (!shape.match(trimmed).hasMatch() || (pic.length > 0 && trimmed.size() > pic.length))
            return std::nullopt;
        bool ok = false;
        const qlonglong number = trimmed.toLongLong(&ok);
        // Normalises the text, so "007" becomes "7"; a number too large for 64 bits is refused.
        return ok ? std::optional<QString>(QString::number(number)) : std::nullopt;
    }
    }
    return std::nullopt;
}

} // namespace vantrel::gui
