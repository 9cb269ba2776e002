/*
 * Supplies the choices the windows offer: marketplace sites and description templates are read
 * from the database on each call, while the country-code and item-condition tables are built once
 * on first use and shared by reference for the life of the program. The database readers give an
 * empty list or string when the query fails, so a caller cannot tell a failed query from an empty
 * table.
 */
#include "ReferenceLists.h"

#include <QSqlQuery>

QStringList ReferenceLists::sites() const {
    QStringList result;
    QSqlQuery q(m_db);
    // Sites come in site_id order, not alphabetical order, so the list keeps the order the table
    // assigns.
    if (q.exec(QStringLiteral("select site from sor_tab_site order by site_id"))) {
        while (q.next()) {
            result << q.value(0).toString();
        }
    }
    return result;
}

QList<QPair<int, QString>> ReferenceLists::descriptionTemplates() const {
    QList<QPair<int, QString>> result;
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("select GBWEBid,GBWEBname from sor_tab_GBWEB order by GBWEBname"))) {
        while (q.next()) {
            result.append({q.value(0).toInt(), q.value(1).toString()});
        }
    }
    return result;
}

QString ReferenceLists::descriptionTemplate(int id) const {
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("select GBWEBcode from sor_tab_GBWEB where GBWEBid=:id"));
    q.bindValue(QStringLiteral(":id"), id);
    // An unknown id, a failed query and a template with no code all give the same empty string.
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

const QStringList &ReferenceLists::countryCodes() {
    // The text is split at single blanks on the first call only. The order of the text is the
    // order the window shows.
    static const QStringList codes = QStringLiteral("US CN DE FR HK AA AD UK AE AF AG AI AL AM AN AO AQ AR AS AT AU AW "
                                                    "AZ BA BB BD BE BF BG BH BI BJ BM BN BO BR BS BT "
                                                    "BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CO CR CU CV CX CY CZ DJ "
                                                    "DK DM DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO "
                                                    "GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS GT GU GW GY HM HN HR "
                                                    "HT HU ID IE IL IN IO IQ IR IS IT JE JM JO JP KE "
                                                    "KG KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA "
                                                    "MC MD ME MG MH MK ML MM MN MO MP MQ MR MS MT MU "
                                                    "MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG "
                                                    "PH PK PL PM PN PR PS PT PW PY QA QM QN QO QP RE "
                                                    "RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR ST SV SY "
                                                    "SZ TC TD TF TG TH TJ TK TM TN TO TP TR TT TV TW "
                                                    "TZ UA UG UM UY UZ VA VC VE VG VI VN VU WF WS YE YT YU ZA ZM ZW ZZ")
                                         .split(u' ');
    return codes;
}

const QStringList &ReferenceLists::editorCountryCodes() {
    // Copies the shared list rather than editing it, so countryCodes() keeps "UK". removeOne drops
    // only the first match, and the text holds one.
    static const QStringList codes = [] {
        QStringList c = countryCodes();
        c.removeOne(QStringLiteral("UK"));
        return c;
    }();
    return codes;
}

const QList<QPair<QString, QString>> &ReferenceLists::conditions() {
    // The blank first pair lets a chooser show no condition. Each name carries the id text stored
    // for it, kept as a string, not a number.
    static const QList<QPair<QString, QString>> list{
        {QString(), QString()},
        {QStringLiteral("New"), QStringLiteral("1000")},
        {QStringLiteral("New other (see details)"), QStringLiteral("1500")},
        {QStringLiteral("New with defects"), QStringLiteral("1750")},
        {QStringLiteral("Manufacturer refurbished"), QStringLiteral("2000")},
        {QStringLiteral("Seller refurbished"), QStringLiteral("2500")},
        {QStringLiteral("Used"), QStringLiteral("3000")},
        {QStringLiteral("Very Good"), QStringLiteral("4000")},
        {QStringLiteral("Good"), QStringLiteral("5000")},
        {QStringLiteral("Acceptable"), QStringLiteral("6000")},
        {QStringLiteral("For parts or not working"), QStringLiteral("7000")},
    };
    return list;
}
