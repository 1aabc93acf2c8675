#include "data/services/FieldCaptions.h"

#include <gtest/gtest.h>
#include <string_view>

using namespace vantrel;

namespace {

using Getter = std::string_view (EntryRecord::*)() const;
using Setter = void (EntryRecord::*)(std::string_view);

struct SlotCase {
    int slot;
    const char *caption;
    Field field;
    Getter get; // the record's accessor for what the slot holds; nullptr where the name says it
    Setter set;
};

const SlotCase kSlots[] = {
    {1, "Title", Field::TITLE, nullptr, nullptr},
    {2, "Category", Field::CATEGORY, nullptr, nullptr},
    {3, "Supplier", Field::ARTIST, &EntryRecord::supplier, &EntryRecord::setSupplier},
    {4, "Location", Field::LOCATION, nullptr, nullptr},
    {5, "Serial #", Field::MEDIA, &EntryRecord::serialNumber, &EntryRecord::setSerialNumber},
    {6, "Rev Level", Field::RATING, &EntryRecord::revisionLevel, &EntryRecord::setRevisionLevel},
    {7, "Support", Field::LENGTH, &EntryRecord::support, &EntryRecord::setSupport},
    {8, "Value", Field::VALUE, nullptr, nullptr},
    {9, "Email", Field::LABEL, &EntryRecord::email, &EntryRecord::setEmail},
    {10, "Install Date", Field::COPYDATE, &EntryRecord::installDate, &EntryRecord::setInstallDate},
    {11, "Media", Field::ENGINEER, &EntryRecord::media, &EntryRecord::setMedia},
    {12, "Warranty", Field::PRODUCER, &EntryRecord::warranty, &EntryRecord::setWarranty},
    {13, "Condition", Field::CONDITION, nullptr, nullptr},
    {14, "Buy Price", Field::BUYPRICE, nullptr, nullptr},
    {15, "User", Field::LENTTO, &EntryRecord::user, &EntryRecord::setUser},
    {16, "Buy Date", Field::LENDDATE, &EntryRecord::buyDate, &EntryRecord::setBuyDate},
    {17, "Custom1", Field::CUSTOM1, nullptr, nullptr},
    {18, "Custom2", Field::CUSTOM2, nullptr, nullptr},
};

} // namespace

// Each slot's default caption and the field it labels, and the record's accessor of the same
// name reaching that very field: the field names alone say otherwise for most of them.
TEST(FieldCaptions, EachSlotLabelsItsFieldAndTheAccessorOfItsNameReachesIt)
{
    for (const SlotCase &c : kSlots) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(defaultCaption(c.slot).toStdString(), c.caption);
        EXPECT_EQ(fieldOfSlot(c.slot), c.field);
        if (!c.get)
            continue;
        EntryRecord rec;
        (rec.*c.set)("written  ");
        EXPECT_EQ(rec.text(c.field), "written");
        EXPECT_EQ((rec.*c.get)(), "written");
        EntryRecord onlyThatField;
        onlyThatField.setText(c.field, "written");
        EXPECT_EQ(rec, onlyThatField); // and no other field
    }

    // The two pages have no slot: notes and system requirements.
    EntryRecord rec;
    rec.setNotes("Keep the box");
    rec.setSystemRequirements("Windows 95, 8 MB");
    EXPECT_EQ(rec.text(Field::CONTENTS), "Keep the box");
    EXPECT_EQ(rec.text(Field::SONGS), "Windows 95, 8 MB");
    EXPECT_EQ(rec.notes(), "Keep the box");
    EXPECT_EQ(rec.systemRequirements(), "Windows 95, 8 MB");
}
