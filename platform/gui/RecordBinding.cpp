/*
 * Wraps one record field in read and write functions that speak text, choosing the conversion by
 * the field's type. The functions hold the record by reference, so it must outlive the binding.
 */
#include "platform/gui/RecordBinding.h"

#include "data/record/Cp1252.h"

namespace vantrel::gui {

Binding bindField(EntryRecord &record, Field field)
{
    const FieldInfo &info = fieldInfo(field);
    Binding binding;
    if (info.type == FieldType::Text) {
        binding.read = [&record, field] { return cp1252::toQString(record.text(field)); };
        binding.write = [&record, field, width = info.width](const QString &value) {
            const std::optional<std::string> bytes = cp1252::fromQString(value);
            // The width is compared with the encoded bytes; a refusal leaves the field unchanged.
            if (!bytes || bytes->size() > width)
                return false;
            record.setText(field, *bytes);
            return true;
        };
        binding.capacity = static_cast<int>(info.width);
        return binding;
    }
    binding.read = [&record, field] {
        const std::int64_t value = record.number(field);
        return value == 0 ? QString() : QString::number(value);
    };
    // Empty text stores 0, the counterpart of read showing 0 as blank.
    binding.write = [&record, field](const QString &value) {
        bool ok = value.isEmpty();
        const qlonglong number = value.isEmpty() ? 0 : value.toLongLong(&ok);
        if (!ok)
            return false;
        record.setNumber(field, number);
        return true;
    };
    return binding;
}

} // namespace vantrel::gui
