/*
 * Reads the label settings file from the program folder into the pick-up type and the two
 * addresses, trimming every text.
 */
#include "EubSettings.h"

#include "settings/IniFile.h"
#include "settings/ProgramHome.h"

namespace {

EubSettings::Address address(const IniFile &ini, const QString &section) {
    // Each key is read from the given section and trimmed; an absent key gives empty text.
    const auto v = [&](const char *key) { return ini.value(section, QLatin1String(key)).trimmed(); };
    EubSettings::Address a;
    a.contact = v("Contact");
    a.street = v("Street");
    a.district = v("District");
    a.city = v("City");
    a.province = v("Province");
    a.postcode = v("Postcode");
    a.country = v("Country");
    a.email = v("Email");
    a.mobile = v("Mobile");
    a.phone = v("Phone");
    return a;
}

} // namespace

EubSettings EubSettings::load(const ProgramHome &home) {
    IniFile ini(home.file(fileName()));
    ini.load();
    EubSettings s;
    bool ok = false;
    const int type = ini.value(QStringLiteral("EMSPickUp"), QStringLiteral("EMSPickUpType")).trimmed().toInt(&ok);
    // A missing or non-integer EMSPickUpType reads as 1.
    s.emsPickUpType = ok ? type : 1;
    s.pickUp = address(ini, QStringLiteral("PickUpAddress"));
    s.shipFrom = address(ini, QStringLiteral("ShipFromAddress"));
    return s;
}
