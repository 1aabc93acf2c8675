/*
 * Turns a view's condition text into a flat list of nodes and tests records against it. parse runs
 * a recursive-descent parser that reads one token ahead and appends each comparison or join to the
 * node list, children first. bind then gives the names their values, or turns them into fields,
 * and has to succeed before matches is used on a filter with names. matches walks the nodes from
 * the last one, the root, and decides per comparison whether both sides are read as numbers or as
 * text.
 */
#include "platform/store/ViewFilter.h"

#include "data/record/Cp1252.h"
#include "data/record/DisplayFormats.h"
#include "data/record/TextOrder.h"

#include <string_view>

namespace vantrel {

namespace {

enum class Op : std::uint8_t { Eq, Ne, Lt, Gt, Le, Ge };

// One side of a comparison. The kind says which of the other members counts; bind can change a
// Name into a Field.
struct Operand {
    enum class Kind : std::uint8_t { Field, Name, Number, Text };
    Kind kind = Kind::Number;
    Field field = Field::TITLE;
    // Set by UPPER(...). The text is upper-cased only when it is compared, since a field's or a
    // name's value is not known at parse time.
    bool upper = false;
    double number = 0;
    std::string text; // a literal, or a bound name's value (Windows-1252)
    QString name;     // a bound name, upper case
};

// One byte comes out for each UTF-16 unit, and a character Windows-1252 lacks becomes '?'. The
// conversion puts literals and bound values in the encoding the comparison works on.
std::string toCp1252(const QString &text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (QChar ch : text) {
        const auto byte = cp1252::fromUnicode(ch.unicode());
        out.push_back(static_cast<char>(byte ? *byte : '?'));
    }
    return out;
}

// The number a text begins with, as the comparison with a number reads it: blanks,
// an optional sign, digits and decimals; anything else ends it (blank text is 0).
double leadingNumber(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    // Worked through: " -12.5x" skips the blank, notes the sign, collects 12, adds 5 * 0.1 and
    // stops at 'x', giving -12.5. "1,234" gives 1 and "abc" gives 0, so no text is refused.
    double value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        value = value * 10 + (s[i++] - '0');
    if (i < s.size() && s[i] == '.') {
        double scale = 0.1;
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10)
            value += (s[i] - '0') * scale;
    }
    return negative ? -value : value;
}

// In the order of the keys and lists (data/record/TextOrder.h): a range takes the rows that a
// key lists between its ends, "\xC9ditions" among the E's.
int compareText(std::string_view a, bool upperA, std::string_view b, bool upperB)
{
    // These strings own the upper-cased copies that a and b are pointed at, so they have to live
    // until the comparison is done. Only the side marked UPPER is folded; the other is compared as
    // it stands.
    std::string upperedA;
    std::string upperedB;
    if (upperA) {
        upperedA = cp1252::upper(a);
        a = upperedA;
    }
    if (upperB) {
        upperedB = cp1252::upper(b);
        b = upperedB;
    }
    return textorder::compare(a, b);
}

// c is a three-way result of which only the sign counts: negative when the left side sorts first,
// 0 when the two are equal.
bool holds(Op op, int c)
{
    switch (op) {
    case Op::Eq:
        return c == 0;
    case Op::Ne:
        return c != 0;
    case Op::Lt:
        return c < 0;
    case Op::Gt:
        return c > 0;
    case Op::Le:
        return c <= 0;
    case Op::Ge:
        return c >= 0;
    }
    return false;
}

bool isNumericField(Field f)
{
    return fieldInfo(f).type != FieldType::Text;
}

} // namespace

// And and Or use left and right, Compare uses op, a and b. Children are indexes into the node
// list, not pointers, because the list moves its elements as it grows; -1 means no child.
struct ViewFilter::Node {
    enum class Kind : std::uint8_t { And, Or, Compare };
    Kind kind = Kind::Compare;
    int left = -1;
    int right = -1;
    Op op = Op::Eq;
    Operand a;
    Operand b;
};

namespace {

// Holds references to the text and to the node list, so both must outlive it. Methods that return
// an index give -1 on failure, and by then a message has been set; run relies on that and looks
// only at the message.
class Parser {
public:
    Parser(const QString &text, std::vector<ViewFilter::Node> &nodes) : m_text(text), m_nodes(nodes)
    {}

    bool run(QString *why)
    {
        advance();
        const int root = parseOr();
        // A complete condition followed by more text is refused: in "A = 1 B" the parse ends at B,
        // which is neither AND nor OR.
        if (root >= 0 && m_token.kind != Token::End)
            fail(QStringLiteral("unexpected '%1'").arg(m_token.text));
        if (!m_error.isEmpty()) {
            if (why)
                *why = m_error;
            return false;
        }
        return true;
    }

private:
    struct Token {
        enum Kind { End, Ident, Number, Text, Open, Close, Compare, And, Or, Bad };
        Kind kind = End;
        QString text;
        Op op = Op::Eq;
    };

    void fail(const QString &message)
    {
        // The first message is kept, as it names the place where reading first went wrong.
        if (m_error.isEmpty())
            m_error = message;
    }

    // Replaces m_token with the next token and moves m_pos past it. At the end of the text the
    // fresh token stays End, so calling again there does no harm.
    void advance()
    {
        const QString &s = m_text;
        while (m_pos < s.size() && s[m_pos].isSpace())
            ++m_pos;
        m_token = Token{};
        if (m_pos >= s.size())
            return;
        const qsizetype start = m_pos;
        const QChar c = s[m_pos];
        // The colon counts inside a word, so MOV:Title is one token, but a word cannot begin with
        // it. Digits cannot begin a word either: "2x" is the number 2 followed by the name x.
        auto isIdent = [](QChar ch) {
            return ch.isLetterOrNumber() || ch == QLatin1Char('_') || ch == QLatin1Char(':');
        };
        if (c.isLetter() || c == QLatin1Char('_')) {
            while (m_pos < s.size() && isIdent(s[m_pos]))
                ++m_pos;
            m_token.text = s.mid(start, m_pos - start);
            const QString word = m_token.text.toUpper();
            m_token.kind = word == QLatin1String("AND")  ? Token::And
                           : word == QLatin1String("OR") ? Token::Or
                                                         : Token::Ident;
        } else if (c.isDigit() ||
                   (c == QLatin1Char('.') && m_pos + 1 < s.size() && s[m_pos + 1].isDigit())) {
            while (m_pos < s.size() && (s[m_pos].isDigit() || s[m_pos] == QLatin1Char('.')))
                ++m_pos;
            m_token.kind = Token::Number;
            m_token.text = s.mid(start, m_pos - start);
            // The whole run "1.2.3" is taken before it is refused, so the message can show all of
            // it.
            if (m_token.text.count(QLatin1Char('.')) > 1)
                m_token.kind = Token::Bad;
        } else if (c == QLatin1Char('\'')) {
            ++m_pos;
            QString value;
            for (;;) {
                if (m_pos >= s.size()) {
                    m_token.kind = Token::Bad;
                    m_token.text = QStringLiteral("unterminated text");
                    return;
                }
                if (s[m_pos] == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote and the text goes on: 'it''s' gives
                    // it's. With nothing between the outer quotes the value is the empty text.
                    if (m_pos + 1 < s.size() && s[m_pos + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                value += s[m_pos++];
            }
            m_token.kind = Token::Text;
            m_token.text = value;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            ++m_pos;
            m_token.kind = c == QLatin1Char('(') ? Token::Open : Token::Close;
            m_token.text = c;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            ++m_pos;
            // At the end of the text n is a null character, which matches none of the second
            // characters below. Two-character operators are tried first, or "<=" would be read as
            // "<" and a stray "=".
            const QChar n = m_pos < s.size() ? s[m_pos] : QChar();
            m_token.kind = Token::Compare;
            if (c == QLatin1Char('=')) {
                m_token.op = Op::Eq;
            } else if (c == QLatin1Char('<') && n == QLatin1Char('>')) {
                m_token.op = Op::Ne;
                ++m_pos;
            } else if (n == QLatin1Char('=')) {
                m_token.op = c == QLatin1Char('<') ? Op::Le : Op::Ge;
                ++m_pos;
            } else {
                m_token.op = c == QLatin1Char('<') ? Op::Lt : Op::Gt;
            }
            m_token.text = s.mid(start, m_pos - start);
        } else if (c == QLatin1Char('-')) {
            // A sign belongs to the number after it.
            ++m_pos;
            // Reading the next token skips blanks, so "- 5" is -5 too. There is no subtraction:
            // "5-3" becomes the numbers 5 and -3, and the parse stops for want of a comparison.
            advance();
            if (m_token.kind == Token::Number) {
                m_token.text.prepend(QLatin1Char('-'));
            } else {
                m_token.kind = Token::Bad;
                m_token.text = QStringLiteral("-");
            }
        } else {
            ++m_pos;
            m_token.kind = Token::Bad;
            m_token.text = c;
        }
    }

    // Each group is parsed by a call within a call: a text of thousands of '(' would run
    // out of stack. No filter of the program nests more than two deep.
    bool enterGroup()
    {
        // The 64th open group is still accepted and the 65th refused. Parentheses and UPPER( share
        // the count, and the caller lowers it again once the inner part has been read, whether or
        // not that succeeded.
        if (m_depth >= kMaxNesting) {
            fail(QStringLiteral("groups nested more than %1 deep").arg(kMaxNesting));
            return false;
        }
        ++m_depth;
        return true;
    }

    // Returns the index of the added node. Joins are added after both of their sides, so a child's
    // index is lower than its parent's and the root ends up last.
    int add(ViewFilter::Node node)
    {
        m_nodes.push_back(std::move(node));
        return static_cast<int>(m_nodes.size()) - 1;
    }

    // Items joined by one word, grouped from the left: OR joins ANDs, AND joins primaries.
    int parseJoined(Token::Kind word, ViewFilter::Node::Kind kind, int (Parser::*parseItem)())
    {
        // "A = 1 OR B = 2 AND C = 3" stores the comparisons as 0, 1 and 2, the AND of 1 and 2 as
        // 3, and the OR of 0 and 3 as 4. AND binds tighter because each item of an OR is a whole
        // chain of ANDs.
        int left = (this->*parseItem)();
        while (left >= 0 && m_token.kind == word) {
            advance();
            const int right = (this->*parseItem)();
            if (right < 0)
                return -1;
            ViewFilter::Node n;
            n.kind = kind;
            n.left = left;
            n.right = right;
            left = add(std::move(n));
        }
        return left;
    }

    int parseOr() { return parseJoined(Token::Or, ViewFilter::Node::Kind::Or, &Parser::parseAnd); }

    int parseAnd()
    {
        return parseJoined(Token::And, ViewFilter::Node::Kind::And, &Parser::parsePrimary);
    }

    // A bound no filter of the program comes near: the evaluation recurses along a chain.
    static constexpr std::size_t kMostNodes = 2000;

    int parsePrimary()
    {
        // Joins count as well as comparisons. A flat chain has 2k - 3 nodes when its k-th
        // comparison begins, so the 1001st is still read (1999 nodes) and the 1002nd refused
        // (2001).
        if (m_nodes.size() >= kMostNodes) {
            fail(QStringLiteral("too many comparisons"));
            return -1;
        }
        // A parenthesis here opens a condition, never an operand: "(A) = 1" fails at the ')'
        // because a comparison is expected after A. A group adds no node of its own; the index of
        // its inner root is passed on.
        if (m_token.kind == Token::Open) {
            if (!enterGroup())
                return -1;
            advance();
            const int inner = parseOr();
            --m_depth;
            if (inner < 0)
                return -1;
            if (m_token.kind != Token::Close) {
                fail(QStringLiteral("')' expected"));
                return -1;
            }
            advance();
            return inner;
        }
        ViewFilter::Node n;
        if (!parseOperand(n.a))
            return -1;
        if (m_token.kind != Token::Compare) {
            fail(QStringLiteral("comparison expected"));
            return -1;
        }
        n.op = m_token.op;
        advance();
        if (!parseOperand(n.b))
            return -1;
        return add(std::move(n));
    }

    bool parseOperand(Operand &out)
    {
        // A copy, because advance overwrites m_token and the word is still needed to tell a
        // function, a field and a name apart.
        const Token t = m_token;
        switch (t.kind) {
        case Token::Number:
            out.kind = Operand::Kind::Number;
            out.number = leadingNumber(t.text.toStdString());
            advance();
            return true;
        case Token::Text:
            out.kind = Operand::Kind::Text;
            out.text = toCp1252(t.text);
            advance();
            return true;
        case Token::Ident:
            break;
        case Token::End:
            fail(QStringLiteral("operand expected at the end"));
            return false;
        default:
            fail(QStringLiteral("operand expected at '%1'").arg(t.text));
            return false;
        }
        advance();
        if (m_token.kind == Token::Open) {
            if (t.text.compare(QLatin1String("UPPER"), Qt::CaseInsensitive) != 0) {
                fail(QStringLiteral("unknown function %1").arg(t.text));
                return false;
            }
            if (!enterGroup())
                return false;
            advance();
            // The inner operand is read into the same object, so UPPER only adds a flag to it and
            // may be nested.
            const bool inner = parseOperand(out);
            --m_depth;
            if (!inner)
                return false;
            if (m_token.kind != Token::Close) {
                fail(QStringLiteral("')' expected after UPPER"));
                return false;
            }
            advance();
            out.upper = true;
            return true;
        }
        // A word with a colon has to be a known field, and is refused here if it is not. A word
        // without one stays open until bind, as it may be a bound name or a field.
        if (t.text.contains(QLatin1Char(':'))) {
            const FieldInfo *info = findField(t.text.toStdString());
            if (!info) {
                fail(QStringLiteral("unknown field %1").arg(t.text));
                return false;
            }
            out.kind = Operand::Kind::Field;
            out.field = info->field;
            return true;
        }
        out.kind = Operand::Kind::Name;
        // Upper case, to match the keys of the map given to bind.
        out.name = t.text.toUpper();
        return true;
    }

    const QString &m_text;
    std::vector<ViewFilter::Node> &m_nodes;
    qsizetype m_pos = 0;
    Token m_token;
    QString m_error;
    int m_depth = 0; // groups open around the current token
    static constexpr int kMaxNesting = 64;
};

// Tells whether this side makes the whole comparison numeric. A bound name does not, even when its
// value is "12": two names compare as text, while a name against a numeric field compares as
// numbers.
bool isNumber(const Operand &o)
{
    return !o.upper && (o.kind == Operand::Kind::Number ||
                        (o.kind == Operand::Kind::Field && isNumericField(o.field)));
}

double numberOf(const Operand &o, const EntryRecord &r)
{
    switch (o.kind) {
    case Operand::Kind::Number:
        return o.number;
    case Operand::Kind::Field:
        // Decimals are held in hundredths: 123450 is read as 1234.5. This test has to come before
        // the next one, which is also true for a decimal field.
        if (fieldInfo(o.field).type == FieldType::Decimal)
            return static_cast<double>(r.decimal(o.field)) / 100.0;
        if (isNumericField(o.field))
            return static_cast<double>(r.number(o.field));
        // A text field against a number counts by its beginning, so "120 min" equals 120.
        return leadingNumber(r.text(o.field));
    case Operand::Kind::Name:
    case Operand::Kind::Text:
        return leadingNumber(o.text);
    }
    return 0;
}

// The text of an operand; `scratch` holds a number's text while it is compared.
std::string_view textOf(const Operand &o, const EntryRecord &r, std::string &scratch)
{
    if (o.kind != Operand::Kind::Field)
        return o.text;
    switch (fieldInfo(o.field).type) {
    case FieldType::Text:
        return r.text(o.field);
    case FieldType::Decimal:
        scratch = picture::plainNumber(r.decimal(o.field));
        return scratch;
    case FieldType::Long:
    case FieldType::Byte:
        scratch = std::to_string(r.number(o.field));
        return scratch;
    }
    return {};
}

// Goes down from the node at index and leaves out the right side when the left one settles the
// result. Chains group from the left, so the depth of the calls grows with the length of the
// chain.
bool evaluate(const std::vector<ViewFilter::Node> &nodes, int index, const EntryRecord &r)
{
    const ViewFilter::Node &n = nodes[static_cast<std::size_t>(index)];
    switch (n.kind) {
    case ViewFilter::Node::Kind::And:
        return evaluate(nodes, n.left, r) && evaluate(nodes, n.right, r);
    case ViewFilter::Node::Kind::Or:
        return evaluate(nodes, n.left, r) || evaluate(nodes, n.right, r);
    case ViewFilter::Node::Kind::Compare:
        break;
    }
    // One numeric side is enough. UPPER on the other side then has no effect, as numberOf does not
    // look at the flag.
    if (isNumber(n.a) || isNumber(n.b)) {
        const double x = numberOf(n.a, r);
        const double y = numberOf(n.b, r);
        return holds(n.op, x < y ? -1 : (x > y ? 1 : 0));
    }
    // One buffer for each side: with a shared one, the second number's text would overwrite the
    // first while its view is still in use.
    std::string scratchA;
    std::string scratchB;
    const std::string_view x = textOf(n.a, r, scratchA);
    const std::string_view y = textOf(n.b, r, scratchB);
    return holds(n.op, compareText(x, n.a.upper, y, n.b.upper));
}

} // namespace

// Defined here, where Node is complete: the header only declares it, and the vector needs the full
// type to destroy or move its elements.
ViewFilter::ViewFilter() = default;
ViewFilter::~ViewFilter() = default;
ViewFilter::ViewFilter(ViewFilter &&) noexcept = default;
ViewFilter &ViewFilter::operator=(ViewFilter &&) noexcept = default;

std::optional<ViewFilter> ViewFilter::parse(const QString &text, QString *why)
{
    ViewFilter filter;
    // The parser writes straight into the filter's own list. On failure the half-built filter is
    // dropped with the function's locals.
    Parser parser(text, filter.m_nodes);
    if (!parser.run(why))
        return std::nullopt;
    return filter;
}

// Keys of values must be in upper case, as the lookup is exact. On false the operands before the
// missing name have already been changed, so the filter is not fit for use.
bool ViewFilter::bind(const std::map<QString, QString> &values, QString *missing)
{
    for (Node &n : m_nodes) {
        if (n.kind != Node::Kind::Compare)
            continue;
        for (Operand *o : {&n.a, &n.b}) {
            if (o->kind != Operand::Kind::Name)
                continue;
            const auto it = values.find(o->name);
            // A bound value wins over a field of the same name. The operand stays a Name, so a
            // later bind can give it another value.
            if (it != values.end()) {
                o->text = toCp1252(it->second);
                continue;
            }
            // A field named without its record prefix.
            if (const FieldInfo *info = findField(o->name.toStdString())) {
                // From here on the operand is a field for good, and a later bind passes it by. If
                // the field is numeric, its comparison now goes by numbers.
                o->kind = Operand::Kind::Field;
                o->field = info->field;
                continue;
            }
            if (missing)
                *missing = o->name;
            return false;
        }
    }
    return true;
}

bool ViewFilter::matches(const EntryRecord &record) const
{
    // A filter without nodes, such as a default-constructed one, lets every record through.
    // Otherwise evaluation starts at the last node, the root.
    return m_nodes.empty() || evaluate(m_nodes, static_cast<int>(m_nodes.size()) - 1, record);
}

} // namespace vantrel
