#include "market/CategoryTree.h"

#include "market/Rng.h"
#include "xml/XmlNode.h"

#include <QSet>

#include <map>
#include <mutex>

namespace {

struct Top {
    const char *id;
    const char *name;
};

// The marketplace's own top-level categories and ids.
const Top kTops[] = {
    {"20081", "Antiques"},
    {"550", "Art"},
    {"2984", "Baby"},
    {"267", "Books & Magazines"},
    {"12576", "Business & Industrial"},
    {"625", "Cameras & Photo"},
    {"15032", "Cell Phones & Accessories"},
    {"11450", "Clothing, Shoes & Accessories"},
    {"11116", "Coins & Paper Money"},
    {"1", "Collectibles"},
    {"58058", "Computers/Tablets & Networking"},
    {"293", "Consumer Electronics"},
    {"14339", "Crafts"},
    {"237", "Dolls & Bears"},
    {"11232", "Movies & TV"},
    {"45100", "Entertainment Memorabilia"},
    {"172008", "Gift Cards & Coupons"},
    {"26395", "Health & Beauty"},
    {"11700", "Home & Garden"},
    {"281", "Jewelry & Watches"},
    {"11233", "Music"},
    {"619", "Musical Instruments & Gear"},
    {"1281", "Pet Supplies"},
    {"870", "Pottery & Glass"},
    {"10542", "Real Estate"},
    {"316", "Specialty Services"},
    {"888", "Sporting Goods"},
    {"64482", "Sports Mem, Cards & Fan Shop"},
    {"260", "Stamps"},
    {"1305", "Tickets & Experiences"},
    {"220", "Toys & Hobbies"},
    {"3252", "Travel"},
    {"1249", "Video Games & Consoles"},
    {"99", "Everything Else"},
};

struct Anchor {
    const char *path; // names below the top-level category, ':'-separated
    const char *leafId;
};

// Well-known leaves with their real ids, so seeds and tests can name them.
const std::map<QString, QList<Anchor>> &anchors() {
    static const std::map<QString, QList<Anchor>> a = {
        {"11450",
         {{"Men's Clothing:Jeans", "11483"},
          {"Women's Clothing:Dresses", "63861"},
          {"Men's Shoes:Athletic Shoes", "15709"},
          {"Women's Bags & Handbags", "169291"}}},
        {"15032", {{"Cell Phone Accessories:Cases, Covers & Skins", "20349"}, {"Cell Phones & Smartphones", "9355"}}},
        {"293",
         {{"Portable Audio & Headphones:Headphones", "112529"}, {"Vehicle Electronics & GPS:GPS Units", "156955"}}},
        {"281",
         {{"Watches, Parts & Accessories:Wristwatches", "31387"}, {"Fashion Jewelry:Necklaces & Pendants", "155101"}}},
        {"11700",
         {{"Kitchen, Dining & Bar:Kitchen Tools & Gadgets:Salt & Pepper Shakers", "38252"},
          {"Home Décor:Candles & Home Fragrance:Candles", "46782"},
          {"Lamps, Lighting & Ceiling Fans:Lamps", "112581"}}},
        {"220", {{"Building Toys:Building Sets", "183447"}, {"Puzzles:Jigsaw Puzzles", "19183"}}},
        {"58058", {{"Laptops & Netbooks:PC Laptops & Netbooks", "177"}, {"Tablets & eBook Readers", "171485"}}},
        {"26395", {{"Makeup:Lipstick", "72248"}, {"Skin Care:Face Masks", "31780"}}},
        {"888", {{"Cycling:Bike Lights & Reflectors", "177813"}, {"Fishing:Fishing Lures", "36150"}}},
        {"1", {{"Kitchen & Home:Teapots & Tea Sets", "1044"}}},
    };
    return a;
}

const char *const kNouns[] = {
    "Accessories", "Adapters",   "Albums",     "Aprons",    "Armbands",  "Backpacks",    "Badges",    "Bags",
    "Baskets",     "Batteries",  "Beads",      "Bells",     "Belts",     "Binders",      "Blankets",  "Boards",
    "Bookends",    "Bottles",    "Bowls",      "Boxes",     "Bracelets", "Brackets",     "Brushes",   "Buckles",
    "Buttons",     "Cables",     "Cages",      "Calendars", "Cameras",   "Candlesticks", "Canvases",  "Caps",
    "Cards",       "Carpets",    "Cases",      "Chains",    "Chargers",  "Charms",       "Chimes",    "Clamps",
    "Clocks",      "Coasters",   "Coats",      "Collars",   "Combs",     "Containers",   "Covers",    "Cufflinks",
    "Cups",        "Curtains",   "Cushions",   "Decals",    "Dishes",    "Dispensers",   "Dolls",     "Drawings",
    "Earrings",    "Easels",     "Engravings", "Fans",      "Figurines", "Filters",      "Flags",     "Flasks",
    "Frames",      "Gauges",     "Gloves",     "Goggles",   "Handles",   "Hangers",      "Hats",      "Helmets",
    "Hooks",       "Inks",       "Jackets",    "Jars",      "Kettles",   "Keychains",    "Kits",      "Knives",
    "Labels",      "Lamps",      "Lanterns",   "Lenses",    "Locks",     "Magnets",      "Maps",      "Masks",
    "Mats",        "Medals",     "Mirrors",    "Models",    "Molds",     "Mugs",         "Necklaces", "Needles",
    "Nozzles",     "Ornaments",  "Paints",     "Panels",    "Patches",   "Pendants",     "Pens",      "Pins",
    "Plates",      "Plush",      "Posters",    "Pouches",   "Prints",    "Pumps",        "Puppets",   "Racks",
    "Remotes",     "Ribbons",    "Rings",      "Robes",     "Rugs",      "Saucers",      "Scarves",   "Sculptures",
    "Seals",       "Sensors",    "Shakers",    "Sheets",    "Shelves",   "Signs",        "Sketches",  "Sleeves",
    "Slippers",    "Sockets",    "Spoons",     "Stamps",    "Stands",    "Stickers",     "Straps",    "Switches",
    "Tapes",       "Tapestries", "Teapots",    "Tiles",     "Tins",      "Tools",        "Towels",    "Toys",
    "Trays",       "Trophies",   "Tubes",      "Umbrellas", "Vases",     "Wallets",      "Watches",   "Wheels",
    "Whistles",    "Wigs",       "Wires",
};

const char *const kQualifiers[] = {
    "Vintage", "Modern",    "Antique",      "Handmade", "Mid-Century", "Art Deco",   "Victorian",   "Asian",
    "Chinese", "Japanese",  "European",     "American", "Miniature",   "Oversized",  "Ceramic",     "Glass",
    "Wooden",  "Metal",     "Leather",      "Silk",     "Cotton",      "Brass",      "Silver",      "Gold-Tone",
    "Enamel",  "Porcelain", "Crystal",      "Kids'",    "Men's",       "Women's",    "Unisex",      "Outdoor",
    "Indoor",  "Travel",    "Professional", "Electric", "Manual",      "Decorative", "Collectible", "Replacement",
};

const char *const kTails[] = {"Parts", "Sets",        "Lots",       "Supplies",    "& Accessories",
                              "Kits",  "Collections", "Mixed Lots", "Spare Parts", "Wholesale Lots"};

constexpr int kMaxLevel = 6;

QList<SpecificRule> familyRules(const QString &topId) {
    auto rule = [](const char *name, QStringList values, bool required = false, bool multi = false,
                   bool selectionOnly = false) {
        return SpecificRule{QString::fromUtf8(name), values, required, multi, selectionOnly};
    };
    if (topId == "11450") {
        return {rule("Brand", {"Unbranded", "Levi's", "Wrangler", "Lee", "Uniqlo", "Zara", "H&M"}, true),
                rule("Size", {"XS", "S", "M", "L", "XL", "XXL", "28", "30", "32", "34", "36"}, true),
                rule("Size Type", {"Regular", "Petite", "Plus", "Big & Tall"}, true, false, true),
                rule("Color", {"Black", "Blue", "White", "Red", "Multicolor", "Beige"}, false, true),
                rule("Material", {"Cotton", "Denim", "Polyester", "Silk", "Wool", "Linen"}, false, true),
                rule("Style", {"Straight", "Slim", "Skinny", "Bootcut", "Relaxed"}),
                rule("Department", {"Men", "Women", "Unisex Adults", "Boys", "Girls"}, true, false, true)};
    }
    if (topId == "15032" || topId == "293" || topId == "58058" || topId == "625" || topId == "1249") {
        return {rule("Brand", {"Unbranded", "Apple", "Samsung", "Anker", "Sony", "Xiaomi", "Huawei"}, true),
                rule("Type", {"Case", "Charger", "Cable", "Screen Protector", "Headphones", "Adapter"}, true),
                rule("Compatible Brand", {"For Apple", "For Samsung", "For Google", "Universal"}, false, true),
                rule("Compatible Model", {"iPhone 13", "iPhone 14", "iPhone 15", "Galaxy S23", "Pixel 8"}, false, true),
                rule("Color", {"Black", "White", "Clear", "Blue", "Pink"}, false, true),
                rule("Connectivity", {"USB-C", "Lightning", "Bluetooth", "Wireless"}, false, true),
                rule("MPN", {"Does Not Apply"})};
    }
    if (topId == "281") {
        return {rule("Brand", {"Unbranded", "Handmade", "Casio", "Seiko"}, true),
                rule("Metal", {"Sterling Silver", "Yellow Gold", "Stainless Steel", "Alloy"}, false, true),
                rule("Main Stone", {"No Stone", "Cubic Zirconia", "Pearl", "Jade", "Crystal"}),
                rule("Type", {"Necklace", "Pendant", "Wristwatch", "Bracelet"}, true),
                rule("Style", {"Chain", "Charm", "Choker", "Dress/Formal"})};
    }
    return {rule("Brand", {"Unbranded", "Handmade", "Generic"}, true),
            rule("Type", {"Decorative", "Functional", "Collectible", "Set"}),
            rule("Color", {"Black", "White", "Red", "Green", "Blue", "Multicolor"}, false, true),
            rule("Material", {"Ceramic", "Glass", "Metal", "Wood", "Plastic", "Porcelain"}, false, true),
            rule("Country/Region of Manufacture", {"China", "Hong Kong", "Taiwan", "Japan", "United States"}, false,
                 false, true),
            rule("MPN", {"Does Not Apply"})};
}

} // namespace

std::shared_ptr<const CategoryTree> CategoryTree::forSite(int siteId, int targetCount) {
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::shared_ptr<const CategoryTree>> cache;
    std::lock_guard lock(mutex);
    auto &slot = cache[{siteId, targetCount}];
    if (!slot) {
        auto tree = std::shared_ptr<CategoryTree>(new CategoryTree);
        tree->m_siteId = siteId;
        tree->generate(targetCount);
        slot = tree;
    }
    return slot;
}

void CategoryTree::generate(int targetCount) {
    Rng rng(0x5EED0000ULL + quint64(siteId()) * 7919ULL);
    m_version = QString::number(118 + (m_siteId % 7));
    m_updateTime = QDateTime(QDate(2024, 1, 15), QTime(3, 0), Qt::UTC).addDays(m_siteId % 30);
    QSet<QString> usedIds;
    std::vector<bool> fixedLeaf; // anchors stay leaves

    auto addCategory = [&](const QString &id, const QString &name, int parent) {
        Category c;
        c.id = id;
        c.name = name;
        c.parent = parent;
        c.level = parent < 0 ? 1 : m_categories[parent].level + 1;
        c.family = parent < 0 ? int(m_categories.size()) : m_categories[parent].family;
        const quint64 h = Rng::mix(id.toULongLong() ^ (quint64(m_siteId) << 40));
        c.bestOffer = h % 10 < 7;
        c.autoPay = h % 17 != 0;
        const int index = int(m_categories.size());
        m_categories.push_back(c);
        fixedLeaf.push_back(false);
        if (parent >= 0) {
            m_categories[parent].children.push_back(index);
        }
        usedIds.insert(id);
        m_index.insert(id, index);
        return index;
    };
    auto freshId = [&] {
        for (;;) {
            const QString id = QString::number(100000 + rng.next() % 900000);
            if (!usedIds.contains(id)) {
                return id;
            }
        }
    };
    auto childNamed = [&](int parent, const QString &name) {
        for (int c : m_categories[parent].children) {
            if (m_categories[c].name == name) {
                return c;
            }
        }
        return -1;
    };

    for (const Top &t : kTops) {
        addCategory(QString::fromLatin1(t.id), QString::fromUtf8(t.name), -1);
    }
    const int topCount = int(m_categories.size());
    for (int top = 0; top < topCount; ++top) {
        const auto it = anchors().find(m_categories[top].id);
        if (it == anchors().end()) {
            continue;
        }
        for (const Anchor &a : it->second) {
            const QStringList steps = QString::fromUtf8(a.path).split(':');
            int parent = top;
            for (int i = 0; i < steps.size(); ++i) {
                const bool last = i == steps.size() - 1;
                int found = childNamed(parent, steps[i]);
                if (found < 0) {
                    found = addCategory(last ? QString::fromLatin1(a.leafId) : freshId(), steps[i], parent);
                }
                parent = found;
            }
            fixedLeaf[parent] = true;
        }
    }

    // Breadth-first growth until the target is reached; deeper levels are more often leaves.
    std::vector<int> queue;
    for (int i = 0; i < int(m_categories.size()); ++i) {
        queue.push_back(i);
    }
    for (size_t qi = 0; qi < queue.size() && int(m_categories.size()) < targetCount; ++qi) {
        const int node = queue[qi];
        if (fixedLeaf[node]) {
            continue;
        }
        const int level = m_categories[node].level;
        if (level >= kMaxLevel) {
            continue;
        }
        static const int leafChance[] = {0, 0, 0, 25, 50, 70, 100};
        static const int maxKids[] = {0, 14, 10, 9, 6, 4, 0};
        static const int minKids[] = {0, 6, 3, 2, 2, 2, 0};
        const bool hasAnchorKids = !m_categories[node].children.empty();
        if (!hasAnchorKids && rng.chance(leafChance[level])) {
            continue;
        }
        const int kids = rng.range(minKids[level], maxKids[level]);
        for (int k = 0; k < kids && int(m_categories.size()) < targetCount; ++k) {
            QString name;
            for (int attempt = 0; attempt < 8; ++attempt) {
                const QString noun = QString::fromLatin1(rng.pick(kNouns));
                if (level == 1) {
                    name = noun;
                } else if (level == 2 || rng.chance(60)) {
                    name = QString::fromUtf8(rng.pick(kQualifiers)) + ' ' + noun;
                } else {
                    name = noun + ' ' + QString::fromLatin1(rng.pick(kTails));
                }
                if (childNamed(node, name) < 0) {
                    break;
                }
                name.clear();
            }
            if (name.isEmpty()) {
                continue;
            }
            queue.push_back(addCategory(freshId(), name, node));
        }
        // Most branches end with an "Other" leaf, as the marketplace's do.
        if (!m_categories[node].children.empty() && int(m_categories.size()) < targetCount &&
            childNamed(node, "Other") < 0 && rng.chance(60)) {
            const int other = addCategory(freshId(), QStringLiteral("Other"), node);
            fixedLeaf[other] = true;
        }
    }

    // Characteristics sets for about a third of the leaves (GetCategory2CS), and for the well-known
    // ones, so that catalogue searches can be rehearsed in them.
    QSet<QString> known;
    for (const auto &[top, list] : anchors()) {
        for (const Anchor &a : list) {
            known.insert(QString::fromLatin1(a.leafId));
        }
    }
    for (Category &c : m_categories) {
        if (c.leaf() && (known.contains(c.id) || Rng::mix(c.id.toULongLong() * 31 + quint64(m_siteId)) % 3 == 0)) {
            c.attributeSetId = 1000 + int(Rng::mix(c.id.toULongLong()) % 4000);
        }
    }

    for (int pretty = 0; pretty < 2; ++pretty) {
        QString out;
        out.reserve(int(m_categories.size()) * (pretty ? 330 : 260));
        const QString i1 = pretty ? QStringLiteral("\t") : QString();
        const QString i2 = pretty ? QStringLiteral("\t\t") : QString();
        const QString i3 = pretty ? QStringLiteral("\t\t\t") : QString();
        const QString nl = pretty ? QStringLiteral("\n") : QString();
        out += i1 + "<CategoryArray>" + nl;
        for (const Category &c : m_categories) {
            out += i2 + "<Category>" + nl;
            out += i3 + "<BestOfferEnabled>" + (c.bestOffer ? "true" : "false") + "</BestOfferEnabled>" + nl;
            out += i3 + "<AutoPayEnabled>" + (c.autoPay ? "true" : "false") + "</AutoPayEnabled>" + nl;
            out += i3 + "<CategoryID>" + c.id + "</CategoryID>" + nl;
            out += i3 + "<CategoryLevel>" + QString::number(c.level) + "</CategoryLevel>" + nl;
            out += i3 + "<CategoryName>" + escapeXmlText(c.name) + "</CategoryName>" + nl;
            out += i3 + "<CategoryParentID>" + parentId(c) + "</CategoryParentID>" + nl;
            if (c.leaf()) {
                out += i3 + "<LeafCategory>true</LeafCategory>" + nl;
            }
            out += i2 + "</Category>" + nl;
        }
        out += i1 + "</CategoryArray>" + nl;
        (pretty ? m_prettyArray : m_compactArray) = out.toUtf8();
    }
}

const Category *CategoryTree::find(const QString &id) const {
    const int i = m_index.value(id.trimmed(), -1);
    return i < 0 ? nullptr : &m_categories[i];
}

QString CategoryTree::parentId(const Category &c) const {
    // A top-level category names itself as its parent, as the marketplace does.
    return c.parent < 0 ? c.id : m_categories[c.parent].id;
}

QString CategoryTree::path(const Category &c) const {
    QStringList parts;
    for (const Category *p = &c; p; p = p->parent < 0 ? nullptr : &m_categories[p->parent]) {
        parts.prepend(p->name);
    }
    return parts.join(':');
}

int CategoryTree::leafCount() const {
    int n = 0;
    for (const Category &c : m_categories) {
        n += c.leaf() ? 1 : 0;
    }
    return n;
}

std::vector<int> CategoryTree::leaves() const {
    std::vector<int> out;
    for (int i = 0; i < int(m_categories.size()); ++i) {
        if (m_categories[i].leaf()) {
            out.push_back(i);
        }
    }
    return out;
}

QList<SpecificRule> CategoryTree::specifics(const Category &c) const {
    QList<SpecificRule> rules = familyRules(m_categories[c.family].id);
    // Categories of one family differ a little: some drop a recommendation.
    Rng rng(c.id.toULongLong() * 131 + quint64(m_siteId));
    QList<SpecificRule> out;
    for (const SpecificRule &r : rules) {
        if (r.required || !rng.chance(20)) {
            out.append(r);
        }
    }
    return out;
}

const QByteArray &CategoryTree::fullArray(bool pretty) const {
    return pretty ? m_prettyArray : m_compactArray;
}
