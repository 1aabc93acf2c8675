/*
 * Generates a made-up software collection that is the same for the same seed, and writes it as a
 * store file or as CSV text. Each entry has its own random stream, seeded from the generator's
 * seed and the entry's index, so it can be made alone and in any order. makeEntry() fills a record
 * field by field from that stream and the word lists, and builds the keys last. Both file writers
 * put the header record first and then the entries from index 0, reusing one record buffer. The
 * order of the draws is part of the result: an added or moved draw changes what follows it in the
 * entry.
 */
#include "bench/CollectionGenerator.h"

#include "data/services/CsvFormat.h"
#include "platform/store/RecordStore.h"

#include <QFile>

#include <array>
#include <string>
#include <string_view>

namespace vantrel::bench {

namespace {

// splitmix64: tiny, fast, and its output is fixed by its definition, unlike the standard
// library's distributions, so the collections are the same with every compiler.
class Rng {
public:
    // Equal seeds give equal sequences. A seed of 0 works as well, since next() adds a constant
    // before it mixes.
    explicit Rng(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        // The odd constant takes the state through all 2^64 values before one repeats, with
        // unsigned wrap-around as part of the method. The lines below scramble only the copy in z
        // and leave the state alone.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 to n-1.
    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>((next() >> 32) % n); }
    // Both ends are included: between(3, 5) calls below(3) and gives 3, 4 or 5. `high` must not be
    // less than `low`; one less would make below() divide by zero.
    int between(int low, int high) { return low + static_cast<int>(below(high - low + 1)); }
    // percent(30) is true for the draws 0 to 29 of 0 to 99. It uses up one draw whatever the
    // answer, so changing a percentage does not by itself shift the stream, but it does change
    // which conditional draws follow.
    bool percent(int p) { return below(100) < static_cast<std::uint32_t>(p); }
    // Small indexes far more often than large ones, as real collections repeat a few
    // categories and suppliers most of the time.
    std::uint32_t skewed(std::uint32_t n)
    {
        // The smaller of two even draws falls off in a straight line. With n = 36, index 0 has 71
        // chances in 1,296 (about 5.5%) and index 35 has one.
        const std::uint32_t a = below(n);
        const std::uint32_t b = below(n);
        return a < b ? a : b;
    }
    template <typename T, std::size_t N> const T &pick(const std::array<T, N> &items)
    {
        // The result refers to the list's own element, so the list has to outlive it; the word
        // lists below are constants that last for the whole run.
        return items[below(static_cast<std::uint32_t>(N))];
    }

private:
    // The whole state of the stream; a copied Rng would repeat the same draws, which is why the
    // helpers take it by reference.
    std::uint64_t m_state;
};

using Words = std::string_view;

// Chosen with skewed(), so the order counts: "Games" is the most frequent category and "System
// Tools" the rarest. In this and the other lists, a changed order or length gives different
// collections for the same seed. A list shorter than its declared size still compiles and ends in
// empty words.
constexpr std::array<Words, 36> kCategories = {
    "Games",
    "Utilities",
    "Graphics",
    "Office",
    "Development",
    "Education",
    "Multimedia",
    "Internet",
    "Security",
    "Accounting",
    "Desktop Publishing",
    "Music",
    "Video Editing",
    "Operating Systems",
    "Databases",
    "Reference",
    "Photography",
    "CAD",
    "Engineering",
    "Science",
    "Languages",
    "Children",
    "Home & Garden",
    "Finance",
    "Backup",
    "Networking",
    "Drivers",
    "Fonts & Clip Art",
    "Simulation",
    "Strategy Games",
    "Adventure Games",
    "Sports Games",
    "Puzzle Games",
    "Screen Savers",
    "Compilers",
    "System Tools",
};

// 24 x 14 = 336 suppliers.
constexpr std::array<Words, 24> kSupplierStems = {
    "Northwind",  "Bluefin",   "Copperleaf", "Redstone",  "Silverline", "Oakridge",
    "Brightwave", "Ironclad",  "Lakeside",   "Maplewood", "Stormcloud", "Greenfield",
    "Highpoint",  "Clearview", "Sunburst",   "Blackrock", "Starlight",  "Riverbend",
    "Goldcrest",  "Westgate",  "Pinecone",   "Harbor",    "Summit",     "Foxglove",
};
// Second word of a supplier name. supplierName() moves on to the next kind only after all the
// stems, so "Software" belongs to the 24 most frequent suppliers.
constexpr std::array<Words, 14> kSupplierKinds = {
    "Software", "Labs",         "Systems",    "Interactive", "Digital",   "Games", "Media",
    "Works",    "Technologies", "Publishing", "Studios",     "Computing", "Inc.",  "Corporation",
};

// A title starts with one of these, or with two run together; the two draws are independent, so
// the same word can come twice.
constexpr std::array<Words, 48> kTitleStems = {
    "Star",  "Power",  "Quick",   "Smart",  "Home",   "Turbo",  "Easy",   "Super",
    "Micro", "Hyper",  "Total",   "Ultra",  "Deep",   "Magic",  "Pixel",  "Sound",
    "Word",  "Photo",  "Money",   "Data",   "Net",    "Print",  "Disk",   "Code",
    "Map",   "Sky",    "Ocean",   "Castle", "Dragon", "Rocket", "Zen",    "Alpha",
    "Omega", "Vector", "Crystal", "Shadow", "Iron",   "Galaxy", "Jungle", "Knight",
    "Lunar", "Nova",   "Quest",   "Rapid",  "Tiger",  "Volt",   "Yonder", "3D",
};
constexpr std::array<Words, 40> kTitleProducts = {
    "Writer",    "Designer", "Manager",  "Studio",    "Commander", "Explorer", "Builder",
    "Tracker",   "Painter",  "Composer", "Organizer", "Planner",   "Mailer",   "Browser",
    "Backup",    "Defender", "Cleaner",  "Converter", "Editor",    "Viewer",   "Encyclopedia",
    "Atlas",     "Tutor",    "Racer",    "Pilot",     "Tycoon",    "Chess",    "Solitaire",
    "Adventure", "Wars",     "Legends",  "Mahjong",   "Calendar",  "Accounts", "Invoicer",
    "Typist",    "Recorder", "Mixer",    "Compiler",  "Debugger",
};
constexpr std::array<Words, 12> kEditions = {
    "Pro",      "Deluxe",  "Gold",     "Home Edition", "Professional", "Lite",
    "Platinum", "Premium", "Standard", "Classic",      "Plus",         "Enterprise",
};
// Long subtitles: a few titles reach past 50 characters, where TITLEKEY loses the supplier.
constexpr std::array<Words, 6> kSubtitles = {
    "The Complete Collection of Expansion Packs and Bonus Material",
    "Special Anniversary Edition with Printed Manual",
    "Network Licence for Ten Workstations and One Server",
    "Academic Version, Not For Resale, Includes Workbook",
    "Gold Box Reissue with Both Original Floppy Versions",
    "Developer Toolkit, Runtime Redistributables and Samples",
};

// Windows-1252 letters, written as escapes; the adjacent literals stop an escape from
// swallowing the letters after it.
constexpr std::array<Words, 16> kAccented = {
    "Caf\xE9",
    "M\xFC"
    "ller",
    "Stra\xDF"
    "e",
    "Se\xF1"
    "or",
    "K\xF6"
    "ln",
    "Fran\xE7"
    "ais",
    "Espa\xF1"
    "ol",
    "\xDC"
    "ber",
    "Cr\xE8"
    "me",
    "\xD8"
    "resund",
    "\xC5"
    "ngstr\xF6m",
    "Z\xFC"
    "rich",
    "No\xEB"
    "l",
    "Ni\xF1"
    "o",
    "Gr\xFC\xDF"
    "e",
    "\xC9"
    "lan",
};

// Chosen with skewed() like the categories: "Shelf A1" gets 79 of 1,600 chances, "On loan" one.
constexpr std::array<Words, 40> kLocations = {
    "Shelf A1",    "Shelf A2",   "Shelf A3",    "Shelf B1", "Shelf B2",     "Shelf B3",
    "Shelf C1",    "Shelf C2",   "Box 1",       "Box 2",    "Box 3",        "Box 4",
    "Box 5",       "Box 6",      "Box 7",       "Box 8",    "Drawer 1",     "Drawer 2",
    "Drawer 3",    "Closet",     "Attic",       "Basement", "Office",       "Office cabinet",
    "Study",       "Garage",     "Binder 1",    "Binder 2", "Binder 3",     "CD wallet",
    "CD wallet 2", "Laptop bag", "Desk",        "Loft",     "Storage unit", "Bookcase",
    "Media tower", "Safe",       "Archive box", "On loan",
};
// The diskette sizes contain a double quote, a character that has a meaning of its own in
// comma-delimited text.
constexpr std::array<Words, 10> kMedia = {
    "CD-ROM",    "DVD",     "Download",      "3.5\" diskettes",  "5.25\" diskettes",
    "USB stick", "Blu-ray", "DVD (2 discs)", "CD-ROM (3 discs)", "Cartridge",
};
constexpr std::array<Words, 8> kWarranty = {
    "90 days", "1 year", "2 years", "Lifetime", "None", "30 days", "3 years", "6 months",
};
constexpr std::array<Words, 7> kConditions = {
    "New", "Sealed", "Good", "Very good", "Used", "Box damaged", "Manual missing",
};
constexpr std::array<Words, 12> kUsers = {
    "Anna", "Ben",    "Carla",         "David",      "Office PC", "Laptop",
    "Kids", "Family", "Workstation 2", "Front desk", "Server",    "Spare machine",
};
constexpr std::array<Words, 8> kSupport = {
    "Phone 1-800-555-0142", "Web forum",           "E-mail only", "Phone and e-mail", "None",
    "Knowledge base",       "Phone 0800 555 0199", "Dealer",
};
constexpr std::array<Words, 8> kCustom = {
    "Gift", "Upgrade", "Bundle", "Bargain bin", "Registered", "Not registered", "OEM", "Boxed",
};

// Building blocks of the notes. Several contain commas and one contains double quotes, so the
// notes carry both into the CSV text.
constexpr std::array<Words, 32> kSentences = {
    "Registered online; the key is on the back of the manual.",
    "Upgrade path available from the previous version at half price.",
    "Installs fine on the newer machine after the patch.",
    "Needs the original disc in the drive to start.",
    "Came bundled with the scanner.",
    "Bought at the computer fair, box slightly dented.",
    "The manual is missing pages 40 to 44.",
    "Works best in compatibility mode.",
    "Licence allows two installations, one is on the laptop.",
    "Keep the registration card, it holds the serial number too.",
    "Support line closes at 5 p.m. on Fridays.",
    "The box says \"Deluxe Edition\", the disc says Standard.",
    "Tried the trial first, then bought the full version.",
    "Printed quick reference card inside the lid.",
    "Activation by phone only, about ten minutes.",
    "Saves files in its own format, exports to plain text.",
    "Children like the music, parents like the volume control.",
    "Includes a sample database with 500 records.",
    "Second copy given to the office, see the user field.",
    "Patch 1.02 fixes the printing problem.",
    "Do not install the bundled toolbar.",
    "Fonts need to be copied by hand from the second disc.",
    "Runs slowly without a math coprocessor.",
    "Saved games are kept in the program folder, back them up.",
    "Original receipt is filed under software, 2nd drawer.",
    "Network version, needs the licence server running.",
    "Comes with a printed atlas and a poster.",
    "Updates are free for one year, then yearly.",
    "Has a very good tutorial, start there.",
    "Serial number is also written on the disc sleeve.",
    "Will not run under the 64-bit system, kept for the old PC.",
    "Sold as a set with the companion title, both discs in one case.",
};

// System, processor and extras are drawn independently, so a requirements text can pair an old
// system with a much newer processor.
constexpr std::array<Words, 10> kSystems = {
    "Windows 95/98",       "Windows 98/ME",      "Windows 2000/XP",     "Windows XP",
    "Windows Vista/7",     "Windows 7 or later", "Windows 10 or later", "Windows 3.1",
    "MS-DOS 5.0 or later", "Windows NT 4.0",
};
constexpr std::array<Words, 8> kProcessors = {
    "386 DX",
    "486 DX2/66",
    "Pentium 133 MHz",
    "Pentium II 300 MHz",
    "Pentium 4 1.5 GHz",
    "Core 2 Duo",
    "Any 64-bit processor",
    "Dual-core 2 GHz",
};
constexpr std::array<Words, 10> kExtras = {
    "CD-ROM drive",
    "SVGA 800x600, 256 colours",
    "Sound Blaster compatible sound card",
    "DirectX 7.0 or later",
    "Mouse",
    "Internet connection for activation",
    "Printer (optional)",
    "3D accelerator card with 16 MB",
    "Joystick or gamepad recommended",
    "Modem 28.8 kbps for online play",
};

constexpr std::int32_t kFirstDay = 69035; // 1 January 1990
constexpr std::int32_t kLastDay = 81817;  // 31 December 2024

// Turns an index into the seed of that entry's stream. Multiplying by an odd constant, the XOR and
// the mixing step can each be undone, so two indexes never get the same seed under one generator
// seed. The mixing also keeps neighbouring indexes from starting in related states.
std::uint64_t entrySeed(std::uint64_t seed, std::int64_t index)
{
    Rng mix(seed ^ (static_cast<std::uint64_t>(index) * 0xD1B54A32D192ED03ULL));
    return mix.next();
}

// The remainder picks the stem and the quotient the kind: 0 is "Northwind Software", 1 is "Bluefin
// Software", 25 is "Bluefin Labs". Numbers from 0 to 335 give different names; from 336 on they
// repeat.
std::string supplierName(std::uint32_t n)
{
    std::string s(kSupplierStems[n % kSupplierStems.size()]);
    s += ' ';
    s += kSupplierKinds[n / kSupplierStems.size() % kSupplierKinds.size()];
    return s;
}

// Uses the supplier's first word in lower case, so "Northwind Software" and "Northwind Labs" share
// one address. Only A to Z are converted, which is enough for the plain letters of the stems and
// does not depend on the locale.
std::string emailFor(std::string_view supplier)
{
    std::string slug;
    for (char c : supplier) {
        if (c == ' ')
            break;
        slug += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return "support@" + slug + ".example.com";
}

std::string serialNumber(Rng &rng)
{
    // 32 characters, without I, O, 0 and 1, which are easily mistaken for each other.
    static constexpr char kChars[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string s;
    const int groups = rng.between(3, 5);
    for (int g = 0; g < groups; ++g) {
        if (g > 0)
            s += '-';
        // The size of the array includes the terminating null, which must not be drawn. Three to
        // five groups of four give 14 to 24 characters with the dashes.
        for (int i = 0; i < 4; ++i)
            s += kChars[rng.below(sizeof kChars - 1)];
    }
    return s;
}

// Gives a year such as "2003" in 30% of the calls, otherwise "7.2" or, in 30% of those, a
// three-part "7.2.15".
std::string version(Rng &rng)
{
    if (rng.percent(30))
        return std::to_string(rng.between(1995, 2024));
    std::string v = std::to_string(rng.between(1, 12));
    v += '.';
    v += std::to_string(rng.between(0, 9));
    if (rng.percent(30)) {
        v += '.';
        v += std::to_string(rng.between(0, 20));
    }
    return v;
}

std::string title(Rng &rng, bool accented)
{
    std::string t(rng.pick(kTitleStems));
    if (rng.percent(40)) {
        t += rng.pick(kTitleStems); // "StarPower": compound brand names
    }
    t += ' ';
    // An accented entry gets an accented title word in only 70% of cases, but its notes have one
    // each time.
    if (accented && rng.percent(70)) {
        t += rng.pick(kAccented);
        t += ' ';
    }
    t += rng.pick(kTitleProducts);
    if (rng.percent(45)) {
        t += ' ';
        t += rng.pick(kEditions);
    }
    if (rng.percent(60)) {
        t += ' ';
        t += version(rng);
    }
    if (rng.percent(3)) {
        t += ": ";
        t += rng.pick(kSubtitles);
    }
    return t;
}

// Lines are separated by CR LF with none at the end. The accented and marked lines are added even
// when no sentences were drawn, so a marked entry has its marker in otherwise empty notes too.
std::string notes(Rng &rng, bool accented, bool marked)
{
    std::string n;
    const int lines = rng.percent(20) ? 0 : rng.between(1, 6);
    for (int line = 0; line < lines; ++line) {
        if (line > 0)
            n += "\r\n";
        const int sentences = rng.between(1, 3);
        for (int s = 0; s < sentences; ++s) {
            if (s > 0)
                n += ' ';
            n += rng.pick(kSentences);
        }
    }
    if (accented) {
        // The line break is added only if there is text before it, so the notes do not start with
        // an empty line.
        n += n.empty() ? "" : "\r\n";
        n += "Bought in ";
        n += rng.pick(kAccented);
        n += ", price in the receipt is in euros.";
    }
    // The marker takes no draw, so it does not shift the random values of the fields that follow.
    if (marked) {
        n += n.empty() ? "" : "\r\n";
        n += "Kept with the ";
        n += kFindMarker;
        n += " bundle.";
    }
    return n;
}

std::string requirements(Rng &rng)
{
    if (rng.percent(30))
        return {};
    std::string r(rng.pick(kSystems));
    r += "\r\n";
    r += rng.pick(kProcessors);
    r += "\r\n";
    // A power of two from 4 to 8,192; the disk space below is a multiple of 5 from 5 to 2,000.
    r += std::to_string(1 << rng.between(2, 13));
    r += " MB RAM\r\n";
    r += std::to_string(rng.between(1, 400) * 5);
    r += " MB free disk space";
    // Distinct extras: a stride coprime with the list's length never comes back to the start.
    const int extras = rng.between(0, 4);
    // Drawn even when there are no extras. With first = 8 and four extras the loop takes 8, 1, 4
    // and 7; a new list length must not be a multiple of 3.
    const std::uint32_t first = rng.below(kExtras.size());
    for (int i = 0; i < extras; ++i) {
        r += "\r\n";
        r += kExtras[(first + 3 * i) % kExtras.size()];
    }
    return r;
}

// The day number as decimal text, for the setters that take a date as a string; both limits are
// included.
std::string dayDigits(Rng &rng)
{
    return std::to_string(rng.between(kFirstDay, kLastDay));
}

} // namespace

CollectionGenerator::CollectionGenerator(std::uint64_t seed) : m_seed(seed) {}

// Depends on the index alone: 42, 142, 242 and so on. The number of matches is therefore known in
// advance, ten in 1,000 entries, and a collection of fewer than 43 entries has none.
bool CollectionGenerator::hasFindMarker(std::int64_t index)
{
    return index % 100 == 42;
}

// Uses no random draws, so the header is the same for every seed. It sets no keys, unlike
// makeEntry().
void CollectionGenerator::makeHeader(EntryRecord &rec) const
{
    rec.clear();
    rec.setLong(Field::CREATEDDATE, kLastDay);
    rec.setLong(Field::CREATEDTIME, 1);
    rec.setLong(Field::CHANGEDDATE, kLastDay);
    rec.setLong(Field::CHANGEDTIME, 1);
}

void CollectionGenerator::makeEntry(std::int64_t index, EntryRecord &rec) const
{
    // A fresh stream for each call, so the result does not depend on which entries were made
    // before.
    Rng rng(entrySeed(m_seed, index));
    const bool accented = rng.percent(5);
    // The buffer is reused from entry to entry; without this, a field skipped below would keep the
    // value of the previous entry.
    rec.clear();

    rec.setText(Field::TITLE, title(rng, accented));
    rec.setText(Field::CATEGORY, kCategories[rng.skewed(kCategories.size())]);
    // Drawn before it is decided whether the entry has a supplier, because the e-mail address
    // below needs the name too.
    const std::string supplier =
        supplierName(rng.skewed(kSupplierStems.size() * kSupplierKinds.size()));
    if (!rng.percent(4))
        rec.setSupplier(supplier);
    if (rng.percent(85))
        rec.setBuyDate(dayDigits(rng));
    if (rng.percent(80))
        rec.setDecimal(Field::BUYPRICE, rng.between(99, 59999));
    if (rng.percent(50))
        rec.setUser(rng.pick(kUsers));
    rec.setText(Field::LOCATION, kLocations[rng.skewed(kLocations.size())]);
    if (rng.percent(60))
        rec.setSupport(rng.pick(kSupport));
    if (rng.percent(75))
        rec.setSerialNumber(serialNumber(rng));
    if (rng.percent(60))
        rec.setDecimal(Field::VALUE, rng.between(0, 29999));
    // An entry without a supplier gets no address and, as && stops early, takes no draw for it
    // either.
    if (!rec.supplier().empty() && rng.percent(55))
        rec.setEmail(emailFor(supplier));
    if (rng.percent(70))
        rec.setInstallDate(dayDigits(rng));
    rec.setMedia(rng.pick(kMedia));
    if (rng.percent(20))
        rec.setText(Field::CUSTOM1, rng.pick(kCustom));
    if (rng.percent(10))
        rec.setText(Field::CUSTOM2, rng.pick(kCustom));
    if (rng.percent(50))
        rec.setWarranty(rng.pick(kWarranty));
    if (rng.percent(65)) {
        std::string condition(rng.pick(kConditions));
        if (accented && rng.percent(50)) {
            condition += ", from ";
            condition += rng.pick(kAccented);
        }
        rec.setText(Field::CONDITION, condition);
    }
    if (rng.percent(8))
        rec.setText(Field::GRAPHICFILE,
                    "C:\\Pictures\\Software\\box" + std::to_string(index) + ".jpg");
    if (rng.percent(70))
        rec.setRevisionLevel(version(rng));
    rec.setNotes(notes(rng, accented, hasFindMarker(index)));
    rec.setSystemRequirements(requirements(rng));

    const std::int32_t created = rng.between(kFirstDay, kLastDay);
    rec.setLong(Field::CREATEDDATE, created);
    rec.setLong(Field::CREATEDTIME, rng.between(1, 8640000));
    // Adds at most the days left until kLastDay, so the change date lies neither before the
    // creation date nor after the last day. For an entry created on kLastDay the range is 0 to 0
    // and both dates are equal.
    rec.setLong(Field::CHANGEDDATE, created + rng.between(0, kLastDay - created));
    rec.setLong(Field::CHANGEDTIME, rng.between(1, 8640000));
    rec.setByte(Field::DELETED, 0);
    // Comes after all the fields are set, so that the keys are built from the finished entry.
    vantrel::buildKeys(rec);
}

int writeCollection(const QString &path, std::int64_t count, const CollectionGenerator &generator,
                    const std::function<void(std::int64_t, EntryRecord &)> &change)
{
    // The file is bound to this record: filling `rec` and calling append() is how each record gets
    // written, without passing it along.
    EntryRecord rec;
    RecordFile file(rec);
    file.setPath(path);
    if (const int rc = file.create())
        return rc;
    if (const int rc = file.open())
        return rc;
    int rc = file.bulkMode();
    // From here on, an error skips the remaining steps but still reaches close(). The header is
    // appended before the loop because it has to be the first record, even with a count of 0.
    if (rc == StoreCode::NoError) {
        generator.makeHeader(rec);
        rc = file.append();
    }
    for (std::int64_t i = 0; i < count && rc == StoreCode::NoError; ++i) {
        generator.makeEntry(i, rec);
        // The keys are already built when `change` runs, so a change to a field they come from has
        // to deal with the keys itself.
        if (change)
            change(i, rec);
        rc = file.append();
    }
    if (rc == StoreCode::NoError)
        rc = file.flush();
    const int closeRc = file.close();
    // The first error wins; a failed close is reported only if everything before it succeeded.
    return rc != StoreCode::NoError ? rc : closeRc;
}

bool writeCsv(const QString &path, std::int64_t count, const CollectionGenerator &generator,
              std::string &error)
{
    // Replaces an existing file. After a failure the part already written stays on the disk.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = file.errorString().toStdString();
        return false;
    }
    constexpr std::size_t kChunk = std::size_t(1) << 20;
    std::string chunk;
    // A chunk is written only once it has reached 1 MiB, so it can run over by the last line; the
    // extra space usually spares a reallocation.
    chunk.reserve(kChunk + 4 * kRecordSize);
    const auto writeChunk = [&] {
        // A short write counts as a failure too. The chunk is emptied in either case, so a failed
        // one cannot be written again.
        const bool ok = file.write(chunk.data(), static_cast<qint64>(chunk.size())) ==
                        static_cast<qint64>(chunk.size());
        chunk.clear();
        if (!ok)
            error = file.errorString().toStdString();
        return ok;
    };
    EntryRecord rec;
    generator.makeHeader(rec);
    csv::appendLine(rec, chunk);
    for (std::int64_t i = 0; i < count; ++i) {
        generator.makeEntry(i, rec);
        csv::appendLine(rec, chunk);
        if (chunk.size() >= kChunk && !writeChunk())
            return false;
    }
    // Writes what is left after the last full chunk. If nothing is left, zero bytes are written
    // and compare equal, which counts as success.
    if (!writeChunk())
        return false;
    // QFile buffers writes, so an error such as a full disk may show only here.
    if (!file.flush()) {
        error = file.errorString().toStdString();
        return false;
    }
    return true;
}

// Makes entries first to first + count - 1 in the file's own buffer, overwriting what it held. To
// add entries that a written collection does not have yet, start at its count. It stops at the
// first error and leaves the entries added so far, and it starts no transaction, so that is up to
// the caller.
int addEntries(RecordFile &file, std::int64_t first, std::int64_t count,
               const CollectionGenerator &generator)
{
    for (std::int64_t i = first; i < first + count; ++i) {
        generator.makeEntry(i, file.buffer());
        if (const int rc = file.add())
            return rc;
    }
    return StoreCode::NoError;
}

} // namespace vantrel::bench
