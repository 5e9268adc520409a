#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// The server address book: the broker sections the accounts can log in to, each with its
// broker id, master-seat flag, address type, product lines and named address groups of trade
// and market fronts. Loaded once at start-up from the encrypted "Server.dat".
//
// Read-only after loading except for the current section, which the lookups below move; use
// it from the GUI thread.
class TVMAddr
{
public:
    static constexpr int NameLimit = 50;
    static constexpr int GroupNameLimit = 128;
    static constexpr const char *DefaultFileName = "address.dat";
    // The product line the login reads.
    static constexpr const char *ProductKey = "ORBELTANIUM";

    struct ProductLine
    {
        QString key;
        QString value1;
        QString value2;
    };

    struct Group
    {
        QString name;
        QStringList marketAddresses;
        QStringList tradeAddresses;
    };

    struct Section
    {
        QString name;
        QString brokerId;
        bool masterSeat = false;
        int addressType = 0;
        QList<ProductLine> products;
        QList<Group> groups;

        const Group *group(const QString &name) const;
        int groupIndex(const QString &name) const;
    };

    // Decrypts and parses a file (empty name: "address.dat"). False when it could not be read;
    // the book is then empty. Never throws.
    bool load(const QString &fileName = {});
    // Parses a decrypted text, replacing the content.
    void parse(const QString &text);
    void clear();

    const QList<Section> &sections() const { return m_sections; }

    // The last section with that name and address type, or null.
    const Section *findSection(const QString &name, int addressType) const;
    // Makes findSection()'s result current; false (and no current section) when there is none.
    bool selectSection(const QString &name, int addressType);
    const Section *currentSection() const;
    // Index of the named group in the current section; -1 without a current section, when the
    // current one has another address type, or when it has no such group.
    int groupIndex(const QString &name, int addressType) const;

    // Value 1 / value 2 of the first product line with that key (case-sensitive) in the given
    // section, or in the current one when none is given; empty when there is none.
    QString productValue1(const QString &key, const Section *section = nullptr) const;
    QString productValue2(const QString &key, const Section *section = nullptr) const;

    // Names of the sections of one address type, in file order, each once.
    QStringList sectionNames(int addressType) const;

    // The trade fronts of an account: the group's trade addresses, each followed by ";".
    // Empty when the section or the group does not exist.
    QString tradeFronts(const QString &sectionName, const QString &groupName,
                        int addressType) const;

private:
    const ProductLine *product(const QString &key, const Section *section) const;

    QList<Section> m_sections;
    int m_current = -1;
};

} // namespace velmora
