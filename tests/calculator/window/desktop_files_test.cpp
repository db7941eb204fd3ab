// The desktop's view of Kestrom's files: the file types that the package registers must know the
// files the program really writes, by their identifier bytes as well as by their extension, and
// the desktop entry may only claim types that are declared.
#include "core/chart/chart_file.h"
#include "core/files/options_file.h"
#include "core/render/graph_environment.h"
#include "core/series/legends_axis.h"
#include "core/series/list_funcs.h"

#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kestrom {
namespace {

// Packaging sits two folders above the fixtures folder.
const QString Packaging = QStringLiteral(KESTROM_FIXTURES "/../../packaging/");

// One <match> of a magic rule with the matches nested in it (all of a chain must hold).
struct TMagicMatch {
    QString Type;
    QString Value;
    // A single byte position; a range such as "0:4" is not read (ReadMatch flags it).
    int Offset = 0;
    std::vector<TMagicMatch> Children;

    // Holds compares the bytes at Offset with the expected value. A "byte" value is parsed with
    // base 0, so "0x1A" gives 26 and "26" does too. Nested matches follow the shared-mime-info
    // rule: the parent must hold and at least one child must hold as well, down the chain.
    bool Holds(const std::vector<std::uint8_t>& Data) const {
        QByteArray expected;
        if (Type == QLatin1String("byte"))
            expected.append(static_cast<char>(Value.toInt(nullptr, 0)));
        else if (Type == QLatin1String("string"))
            expected = Value.toUtf8();
        else
            return false; // a kind this test does not read: fail loudly
        // Keeps a rule that reaches past the end from reading out of bounds. For example, 3 bytes
        // of data with offset 2 and a 2-byte string gives 4 > 3, so there is no match.
        if (static_cast<std::size_t>(Offset) + expected.size() > Data.size())
            return false;
        if (QByteArray(reinterpret_cast<const char*>(Data.data()) + Offset, expected.size()) !=
            expected)
            return false;
        if (Children.empty())
            return true;
        for (const TMagicMatch& child : Children)
            if (child.Holds(Data))
                return true;
        return false;
    }
};

struct TMimeType {
    QStringList Globs;
    std::vector<TMagicMatch> Magic;
    QString Icon;

    // Top-level matches are alternatives; any one holding identifies the data.
    bool MagicHolds(const std::vector<std::uint8_t>& Data) const {
        for (const TMagicMatch& match : Magic)
            if (match.Holds(Data))
                return true;
        return false;
    }
};

// Reads the current <match> element's attributes, then recurses into nested <match> elements and
// skips any others. readNextStartElement returns false at the closing tag, which ends the loop.
TMagicMatch ReadMatch(QXmlStreamReader& Xml) {
    TMagicMatch match;
    match.Type = Xml.attributes().value("type").toString();
    match.Value = Xml.attributes().value("value").toString();
    bool ok = false;
    match.Offset = Xml.attributes().value("offset").toInt(&ok);
    // toInt fails on a range like "0:4", so such a rule is reported rather than read as offset 0.
    EXPECT_TRUE(ok) << "offset ranges are not used by our types";
    while (Xml.readNextStartElement()) {
        if (Xml.name() == QLatin1String("match"))
            match.Children.push_back(ReadMatch(Xml));
        else
            Xml.skipCurrentElement();
    }
    return match;
}

// Parses kestrom-mime.xml. If the root is not mime-info, the result is an empty map; otherwise
// each mime-type collects its globs, icon and magic rules. Entries with the same type name merge
// into one map entry.
std::map<QString, TMimeType> ReadMimeTypes() {
    QFile file(Packaging + "kestrom-mime.xml");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::map<QString, TMimeType> types;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("mime-info"))
        return types;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("mime-type")) {
            xml.skipCurrentElement();
            continue;
        }
        TMimeType& type = types[xml.attributes().value("type").toString()];
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("glob")) {
                type.Globs << xml.attributes().value("pattern").toString();
                xml.skipCurrentElement();
            } else if (xml.name() == QLatin1String("icon")) {
                type.Icon = xml.attributes().value("name").toString();
                xml.skipCurrentElement();
            } else if (xml.name() == QLatin1String("magic")) {
                // Every child of <magic> is read as a match; the magic element's own attributes
                // are not kept.
                while (xml.readNextStartElement())
                    type.Magic.push_back(ReadMatch(xml));
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return types;
}

// Bytes of the smallest chart, one series with one point and default settings, serialized by
// ChartToBytes.
std::vector<std::uint8_t> ChartBytes() {
    TListFuncs funcs;
    TFuncForGraph* series = funcs.AddNew();
    series->Name = "s";
    series->AddPoint(1, 2);
    TLegendsAxis labelsX, labelsY;
    TCaptions captions;
    TGraphEnvironment env = DefaultEnvironment();
    return ChartToBytes({&funcs, &labelsX, &labelsY, &captions, &env});
}

std::vector<std::uint8_t> OptionsBytes() {
    const TOptionsImage image = OptionsToImage(DefaultEnvironment());
    return {image.begin(), image.end()};
}

TEST(DesktopFiles, FileTypesKnowTheFilesTheProgramWrites) {
    const std::map<QString, TMimeType> types = ReadMimeTypes();
    ASSERT_EQ(types.count("application/x-kestrom-chart"), 1u);
    ASSERT_EQ(types.count("application/x-kestrom-options"), 1u);
    const TMimeType& chartType = types.at("application/x-kestrom-chart");
    const TMimeType& optionsType = types.at("application/x-kestrom-options");
    EXPECT_EQ(chartType.Globs, QStringList{"*.ctg"});
    EXPECT_EQ(optionsType.Globs, QStringList{"*.ogr"});

    const std::vector<std::uint8_t> chart = ChartBytes();
    const std::vector<std::uint8_t> options = OptionsBytes();
    EXPECT_TRUE(chartType.MagicHolds(chart));
    EXPECT_FALSE(optionsType.MagicHolds(chart));
    EXPECT_TRUE(optionsType.MagicHolds(options));
    EXPECT_FALSE(chartType.MagicHolds(options));

    // Each identifier byte counts, the length byte too.
    for (std::size_t i = 0; i < ChartIdSize; ++i) {
        std::vector<std::uint8_t> damaged = chart;
        damaged[i] ^= 0x20;
        EXPECT_FALSE(chartType.MagicHolds(damaged)) << "chart identifier byte " << i;
    }
    // For options files, the first nine bytes are checked the same way.
    for (std::size_t i = 0; i < 9; ++i) {
        std::vector<std::uint8_t> damaged = options;
        damaged[i] ^= 0x20;
        EXPECT_FALSE(optionsType.MagicHolds(damaged)) << "options identifier byte " << i;
    }
}

// The keys of the entry's main group, as written (no locale variants merged).
std::map<QString, QString> ReadDesktopEntry() {
    QFile file(Packaging + "kestrom.desktop");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::map<QString, QString> keys;
    bool inMain = false;
    // A "[...]" header switches whether the following keys count. Lines without '=' and comment
    // lines are skipped. The value is everything after the first '='. Localised keys such as
    // Name[xx] stay separate keys, and a repeated key keeps its last value.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith('['))
            inMain = line == QLatin1String("[Desktop Entry]");
        else if (inMain && line.contains('=') && !line.startsWith('#'))
            keys[line.section('=', 0, 0)] = line.section('=', 1);
    }
    return keys;
}

TEST(DesktopFiles, TheDesktopEntryClaimsDeclaredTypesAndShipsTheirIcons) {
    const std::map<QString, TMimeType> types = ReadMimeTypes();
    std::map<QString, QString> entry = ReadDesktopEntry();
    // The MimeType value ends with ';', and SkipEmptyParts drops the empty piece after it.
    const QStringList claimed = entry["MimeType"].split(';', Qt::SkipEmptyParts);
    EXPECT_EQ(claimed, QStringList{"application/x-kestrom-chart"});
    for (const QString& type : claimed)
        EXPECT_EQ(types.count(type), 1u) << type.toStdString();
    // Several files at once, by path, as the chart windows take them.
    EXPECT_EQ(entry["Exec"], QStringLiteral("kestrom %F"));

    for (const auto& [name, type] : types) {
        // An icon name is the type name with '/' turned into '-', so application/x-kestrom-chart
        // needs application-x-kestrom-chart.svg.
        EXPECT_EQ(type.Icon, QString(name).replace('/', '-'));
        EXPECT_TRUE(QFile::exists(Packaging + "icons/" + type.Icon + ".svg")) << name.toStdString();
    }
    EXPECT_TRUE(QFile::exists(Packaging + "icons/" + entry["Icon"] + ".svg"));
}

} // namespace
} // namespace kestrom
