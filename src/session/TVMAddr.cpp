/*
 * Loads the server address book and answers lookups on it. load() gets the decrypted text through
 * DataFile, and parse() splits it into trimmed lines for an anonymous Parser. The Parser walks one
 * shared index through each bracketed section: three header lines, then product lines, then
 * "<group>" blocks of trade and market addresses. After loading, the section list is only read.
 * The lookups search it by name and address type, and selectSection() stores one section's index
 * as current for groupIndex() and the product lookups. Every load, parse or clear resets that
 * index to none.
 */
#include "session/TVMAddr.h"

#include "config/DataFile.h"
#include "config/DataFileKeys.h"

namespace velmora {

namespace {

// Header keys are found anywhere in a line with indexOf, while the two address keys below must
// open the line (startsWith); all matches are case-sensitive.
constexpr QLatin1StringView kBrokerId("BROKERID=");
constexpr QLatin1StringView kMasterSeat("ISMASTERSEAT=");
constexpr QLatin1StringView kAddressType("ADDRTYPE=");
constexpr QLatin1StringView kTradeAddress("TRADEADDR=");
constexpr QLatin1StringView kMarketAddress("MARKETADDR=");

// Text between the first `open` and the following `close`; empty when either is missing.
QString enclosed(const QString &line, QChar open, QChar close)
{
    // Examples: "[ABC]" gives "ABC", "x[A]y]" gives "A", and "[]" gives an empty string, which
    // callers treat as no name.
    const qsizetype start = line.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype end = line.indexOf(close, start + 1);
    if (end < 0)
        return {};
    return line.mid(start + 1, end - start - 1);
}

bool startsWithUpperLetter(const QString &line)
{
    // Only ASCII A–Z passes; a line opening with a digit, a lowercase letter or "<" fails, which
    // is how readProducts knows the product lines are over.
    return !line.isEmpty() && line.at(0) >= QLatin1Char('A') && line.at(0) <= QLatin1Char('Z');
}

// The lines of a text as a line list reads them: CR LF or LF between lines, a final line
// break does not start another line.
QStringList splitLines(const QString &text)
{
    // Example: "a\r\nb\r\n" splits into "a\r", "b\r" and a final empty element, which is dropped;
    // trimming then removes the "\r" left by CR LF.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

// Single-pass reader over the line list: every read method advances the shared m_index, and a
// method that stops early leaves it on the line it rejected so the caller examines that line next.
class Parser
{
public:
    explicit Parser(const QStringList &lines) : m_lines(lines), m_count(lines.size()) {}

    QList<TVMAddr::Section> run()
    {
        // Lines outside a section that do not open with "[" are skipped, and "[]" is consumed
        // without starting a section.
        while (m_index < m_count) {
            // section lines count only while two more lines follow
            if (!sectionLevel(m_index))
                break;
            const QString &line = m_lines.at(m_index);
            if (!line.startsWith(QLatin1Char('['))) {
                ++m_index;
                continue;
            }
            const QString name = enclosed(line, QLatin1Char('['), QLatin1Char(']'));
            ++m_index;
            if (name.isEmpty())
                continue;
            readSection(name);
        }
        return m_sections;
    }

private:
    // Example: with five lines, indices 0 to 2 pass, so the last two lines never start a section,
    // a header or a product line.
    bool sectionLevel(qsizetype index) const { return index + 2 < m_count; }

    void readSection(const QString &name)
    {
        TVMAddr::Section section;
        // Names longer than NameLimit (50) characters are cut, not rejected.
        section.name = name.left(TVMAddr::NameLimit);
        // On failure the header lines already read stay consumed, and run() resumes at the line
        // that stopped the header.
        if (!readHeader(section))
            return; // fewer than three header lines: the section is dropped
        readProducts(section);
        readGroups(section);
        m_sections.append(section);
    }

    bool readHeader(TVMAddr::Section &section)
    {
        // Exactly three header lines are needed, in any order. A repeated key counts again, so
        // BROKERID twice plus ADDRTYPE passes and leaves masterSeat false.
        int headers = 0;
        while (headers < 3 && m_index < m_count && sectionLevel(m_index)) {
            const QString &line = m_lines.at(m_index);
            // Blank lines between headers neither count nor stop the header.
            if (line.isEmpty()) {
                ++m_index;
                continue;
            }
            if (const qsizetype at = line.indexOf(kBrokerId); at >= 0) {
                const QString value = line.mid(at + kBrokerId.size());
                if (value.isEmpty())
                    break;
                section.brokerId = value.left(TVMAddr::NameLimit);
            } else if (const qsizetype at = line.indexOf(kMasterSeat); at >= 0) {
                const QString value = line.mid(at + kMasterSeat.size());
                // Only exactly "1" or "0" is accepted; "ISMASTERSEAT= 1" leaves " 1" and rejects
                // the header.
                if (value != QLatin1String("1") && value != QLatin1String("0"))
                    break;
                section.masterSeat = value == QLatin1String("1");
            } else if (const qsizetype at = line.indexOf(kAddressType); at >= 0) {
                bool ok = false;
                // A failed conversion, such as an empty value or "x", rejects the header; negative
                // numbers are accepted.
                const int value = line.mid(at + kAddressType.size()).toInt(&ok);
                if (!ok)
                    break;
                section.addressType = value;
            } else {
                break;
            }
            ++headers;
            ++m_index;
        }
        return headers == 3;
    }

    void readProducts(TVMAddr::Section &section)
    {
        while (m_index < m_count && sectionLevel(m_index)) {
            const QString &line = m_lines.at(m_index);
            if (line.isEmpty()) {
                ++m_index;
                continue;
            }
            // The first non-blank line not opening with A–Z ends the product lines without being
            // consumed, typically a group's "<" line.
            if (!startsWithUpperLetter(line))
                return;
            // The line is consumed before it is checked, so an uppercase line lacking "=", "|" or
            // a first value is dropped silently.
            ++m_index;
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals < 0)
                continue;
            const QString rest = line.mid(equals + 1);
            const qsizetype bar = rest.indexOf(QLatin1Char('|'));
            if (bar < 0)
                continue;
            const QString value1 = rest.left(bar);
            if (value1.isEmpty())
                continue;
            // Example: "K=a|b|c" gives key "K", value1 "a" and value2 "b". "K=a|" keeps the line
            // with an empty value2, while an empty value1 drops it.
            QString value2 = rest.mid(bar + 1);
            if (const qsizetype second = value2.indexOf(QLatin1Char('|')); second >= 0)
                value2.truncate(second);
            section.products.append({line.left(equals).left(TVMAddr::NameLimit),
                                     value1.left(TVMAddr::NameLimit),
                                     value2.left(TVMAddr::NameLimit)});
        }
    }

    void readGroups(TVMAddr::Section &section)
    {
        while (m_index < m_count) {
            const QString &line = m_lines.at(m_index);
            // A "[" line among the last two lines does not qualify here, so it falls through and
            // is skipped.
            if (line.startsWith(QLatin1Char('[')) && sectionLevel(m_index))
                return; // the next section
            if (line.isEmpty()) {
                // a blank line ends the section; "<" lines before the next "[" are ignored
                ++m_index;
                return;
            }
            ++m_index;
            // Stray lines are skipped, including address lines that follow a "<>" line with no
            // name.
            if (!line.startsWith(QLatin1Char('<')))
                continue;
            const QString name =
                enclosed(line, QLatin1Char('<'), QLatin1Char('>')).left(TVMAddr::GroupNameLimit);
            if (name.isEmpty())
                continue;
            // The duplicate check comes before readAddresses, so a repeated group's addresses are
            // still consumed and then discarded; the first group of a name wins.
            const bool duplicate = section.groupIndex(name) >= 0;
            TVMAddr::Group group;
            group.name = name;
            readAddresses(group);
            if (!duplicate)
                section.groups.append(group);
        }
    }

    void readAddresses(TVMAddr::Group &group)
    {
        // Consumes consecutive address lines in file order and drops empty addresses. Any other
        // line, a blank one included, stops without being consumed, so a blank line then ends the
        // section in readGroups.
        while (m_index < m_count) {
            const QString &line = m_lines.at(m_index);
            if (line.startsWith(kTradeAddress)) {
                const QString address = line.mid(kTradeAddress.size());
                if (!address.isEmpty())
                    group.tradeAddresses.append(address);
            } else if (line.startsWith(kMarketAddress)) {
                const QString address = line.mid(kMarketAddress.size());
                if (!address.isEmpty())
                    group.marketAddresses.append(address);
            } else {
                return;
            }
            ++m_index;
        }
    }

    // Refers to the caller's list, which must outlive the parser; parse() keeps its list alive
    // across the single construct-and-run expression.
    const QStringList &m_lines;
    const qsizetype m_count;
    qsizetype m_index = 0;
    QList<TVMAddr::Section> m_sections;
};

} // namespace

const TVMAddr::Group *TVMAddr::Section::group(const QString &name) const
{
    const int index = groupIndex(name);
    // The pointer points into groups and stays valid only while that list is unchanged.
    return index < 0 ? nullptr : &groups.at(index);
}

int TVMAddr::Section::groupIndex(const QString &name) const
{
    for (int i = 0; i < groups.size(); ++i) {
        // Exact, case-sensitive comparison; the first match wins.
        if (groups.at(i).name == name)
            return i;
    }
    return -1;
}

bool TVMAddr::load(const QString &fileName)
{
    // Clearing first makes every failure path leave an empty book with no current section.
    clear();
    const QString path = fileName.isEmpty() ? QString::fromLatin1(DefaultFileName) : fileName;
    try {
        const QByteArray text = DataFile::read(QByteArray(DataFileKeys::AddressBookKeyWord), path);
        // Empty decrypted text counts as failure. Any non-empty text returns true, even when it
        // yields no sections.
        if (text.isEmpty())
            return false;
        parse(QString::fromUtf8(text));
        return true;
    } catch (...) {
        return false;
    }
}

void TVMAddr::parse(const QString &text)
{
    const QStringList lines = splitLines(text);
    m_sections = Parser(lines).run();
    // The previous index would refer to the replaced list.
    m_current = -1;
}

void TVMAddr::clear()
{
    m_sections.clear();
    m_current = -1;
}

const TVMAddr::Section *TVMAddr::findSection(const QString &name, int addressType) const
{
    // Searching backwards makes the last of several same-named sections win. Example: two sections
    // "A" of address type 1 return the second.
    for (qsizetype i = m_sections.size() - 1; i >= 0; --i) {
        const Section &section = m_sections.at(i);
        if (section.name == name && section.addressType == addressType)
            return &section;
    }
    return nullptr;
}

bool TVMAddr::selectSection(const QString &name, int addressType)
{
    const Section *section = findSection(name, addressType);
    // Stores the index found by pointer difference from the list's start.
    m_current = section ? int(section - m_sections.constData()) : -1;
    return section != nullptr;
}

const TVMAddr::Section *TVMAddr::currentSection() const
{
    // The bounds check keeps a stale or unset index from reading outside the list.
    return m_current >= 0 && m_current < m_sections.size() ? &m_sections.at(m_current) : nullptr;
}

int TVMAddr::groupIndex(const QString &name, int addressType) const
{
    const Section *section = currentSection();
    // The address type must match the current section's, so another type gives -1 even when the
    // group exists there.
    if (!section || section->addressType != addressType)
        return -1;
    return section->groupIndex(name);
}

const TVMAddr::ProductLine *TVMAddr::product(const QString &key, const Section *section) const
{
    // A null section falls back to the current one; with neither, there is no product.
    if (!section)
        section = currentSection();
    if (!section)
        return nullptr;
    for (const ProductLine &line : section->products) {
        if (line.key == key)
            return &line;
    }
    return nullptr;
}

QString TVMAddr::productValue1(const QString &key, const Section *section) const
{
    const ProductLine *line = product(key, section);
    return line ? line->value1 : QString();
}

QString TVMAddr::productValue2(const QString &key, const Section *section) const
{
    const ProductLine *line = product(key, section);
    return line ? line->value2 : QString();
}

QStringList TVMAddr::sectionNames(int addressType) const
{
    QStringList names;
    for (const Section &section : m_sections) {
        // Keeps the first occurrence of each name, so file order holds when names repeat.
        if (section.addressType == addressType && !names.contains(section.name))
            names.append(section.name);
    }
    return names;
}

QString TVMAddr::tradeFronts(const QString &sectionName, const QString &groupName,
                             int addressType) const
{
    // Uses findSection(), not the current section, so the selection does not affect the result.
    const Section *section = findSection(sectionName, addressType);
    const Group *group = section ? section->group(groupName) : nullptr;
    if (!group)
        return {};
    QString fronts;
    // Example: trade addresses "A" and "B" give "A;B;", trailing separator included; a group with
    // no trade addresses gives the same empty string as a missing group.
    for (const QString &address : group->tradeAddresses)
        fronts += address + QLatin1Char(';');
    return fronts;
}

} // namespace velmora
