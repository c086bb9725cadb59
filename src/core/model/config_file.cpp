/*
 * Reads and writes the program's configuration XML: the groups and their feeds sit under
 * Kestrova/GroupList, and the settings are attributes of Kestrova/Settings. Loading first tries a
 * full parse. If that fails, it parses again keeping only the elements that were read whole, moves
 * the damaged file aside, and saves what survived in its place. Saving writes each group that is
 * not deleted as an element named after its index plus one, followed by the settings. A failed
 * save is noted through NoteFailedSave and reported as false.
 */
#include "core/model/config_file.h"

#include <exception>
#include <optional>

#include "core/model/file_problems.h"
#include "core/model/file_utils.h"
#include "core/model/store_file_names.h"
#include "core/model/text_utils.h"
#include "core/model/xml_document.h"
#include "core/model/xml_writer.h"

namespace kestrova {
namespace {

// Zero and negative values become 1, so a schedule or timeout read from the file is never zero or
// negative.
std::int32_t AtLeastOne(std::int32_t value) {
    return value < 1 ? 1 : value;
}

// A colour is taken only when all three components are present; each is cut to 8 bits.
std::uint32_t ReadColor(const XmlNode& settings, const std::string& prefix,
                        std::uint32_t fallback) {
    // Each attribute name is the prefix followed by the component letter, for example
    // ColorBackgroundR.
    const std::optional<std::string> r = settings.Attribute(prefix + "R");
    const std::optional<std::string> g = settings.Attribute(prefix + "G");
    const std::optional<std::string> b = settings.Attribute(prefix + "B");
    if (!r || !g || !b) {
        return fallback;
    }
    return MakeRgb(static_cast<std::uint32_t>(ParseInt32(*r)),
                   static_cast<std::uint32_t>(ParseInt32(*g)),
                   static_cast<std::uint32_t>(ParseInt32(*b)));
}

void ReadBool(const XmlNode& settings, const char* name, bool& target) {
    if (const auto value = settings.Attribute(name)) {
        target = ParseBool(*value);
    }
}

// Only digits count as an ID; "x" would read as 0 and share that ID with others.
bool IsDecimalId(std::string_view text) {
    // At most ten digits are allowed, but ten digits can still pass 32 bits, so the value is
    // checked as well: "4294967296" has ten digits and is rejected.
    const std::string_view digits = Trim(text);
    if (digits.empty() || digits.size() > 10) {
        return false;
    }
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return ParseDecimal(digits) <= 0xFFFFFFFFll;
}

void ReadGroups(CConfig& config, const XmlNode& groupList) {
    // Holds one vector per group, in group order, with one flag per feed. A feed without an ID
    // counts as numeric because it is given a fresh ID here. The flags go to MakeFeedsDistinct at
    // the end.
    std::vector<std::vector<bool>> numericIds;
    for (XmlNode child = groupList.FirstChild(); child; child = child.NextSibling()) {
        const XmlNode nameNode = child.SelectSingleNode("Name");
        // Without a Name child the element's own name, such as Group3, becomes the group name.
        const std::int32_t index = config.AddGroup(nameNode ? nameNode.Text() : child.Name());
        CRSSConfig& group = config.Group(index);
        if (const XmlNode expanded = child.SelectSingleNode("Expanded")) {
            group.Expanded = ParseBool(expanded.Text());
        }
        const std::vector<XmlNode> feeds = child.SelectNodes("FeedList");
        // Counts every FeedList element read, across all groups.
        config.FeedCount += static_cast<std::int32_t>(feeds.size());
        std::vector<bool>& numeric = numericIds.emplace_back();
        for (const XmlNode& feedNode : feeds) {
            Subscription feed;
            feed.Link = feedNode.Attribute("Link").value_or("");
            feed.Desc = feedNode.Attribute("Desc").value_or("");
            feed.LastCheck = feedNode.Attribute("LastCheck").value_or("");
            feed.Unread = ParseUInt32(feedNode.Attribute("Unread").value_or("0"));
            const std::optional<std::string> id = feedNode.Attribute("ID");
            numeric.push_back(!id || IsDecimalId(*id));
            if (id) {
                feed.ID = ParseUInt32(*id);
            } else {
                // A full group has no free ID left; such a feed keeps ID 0.
                feed.ID = config.NewFeedId(index).value_or(0);
            }
            group.AppendFeed(std::move(feed));
        }
    }
    MakeFeedsDistinct(config, numericIds);
}

// A missing attribute leaves the value that config already holds.
void ReadSettings(CConfig& config, const XmlNode& settings) {
    ReadBool(settings, "Schedule", config.Schedule);
    if (const auto value = settings.Attribute("ScheduleMinutes")) {
        config.ScheduleMinutes = AtLeastOne(ParseInt32(*value));
    }
    if (const auto value = settings.Attribute("TimeOut")) {
        config.TimeOut = AtLeastOne(ParseInt32(*value));
    }
    ReadBool(settings, "ShowPopUps", config.ShowPopUps);
    ReadBool(settings, "ShowMinimze", config.ShowMinimze);
    ReadBool(settings, "DesktopNotifications", config.DesktopNotifications);
    ReadBool(settings, "AutoStart", config.AutoStart);
    config.ColorBackground = ReadColor(settings, "ColorBackground", kDefaultColorBackground);
    config.ColorEffect = ReadColor(settings, "ColorEffect", kDefaultColorEffect);
    ReadBool(settings, "RootExpanded", config.RootExpanded);
    if (const auto value = settings.Attribute("RightViewY")) {
        config.RightViewY = ParseInt32(*value);
    }
}

void WriteColor(XmlWriter& writer, const std::string& prefix, std::uint32_t color) {
    writer.Attribute(prefix + "R", std::to_string(RedOf(color)));
    writer.Attribute(prefix + "G", std::to_string(GreenOf(color)));
    writer.Attribute(prefix + "B", std::to_string(BlueOf(color)));
}

void WriteTextElement(XmlWriter& writer, const char* name, std::string_view text) {
    writer.StartElement(name);
    writer.Text(text);
    writer.EndElement();
}

void WriteGroup(XmlWriter& writer, const CRSSConfig& group, std::int32_t index) {
    // The number is the group's index plus one. Deleted groups are skipped but the index keeps
    // counting, so the numbers can have gaps: if group 0 is deleted, the first element written is
    // Group2. Reading takes the name from the Name child, so the gaps do no harm.
    writer.StartElement("Group" + std::to_string(index + 1));
    WriteTextElement(writer, "Name", group.Name);
    WriteTextElement(writer, "Expanded", BoolText(group.Expanded));
    for (const Subscription& feed : group.Feeds()) {
        writer.StartElement("FeedList");
        writer.Attribute("Link", feed.Link);
        writer.Attribute("Desc", feed.Desc);
        writer.Attribute("LastCheck", feed.LastCheck);
        writer.Attribute("Unread", std::to_string(feed.Unread));
        writer.Attribute("ID", std::to_string(feed.ID));
        writer.EndElement();
    }
    writer.EndElement();
}

void WriteSettings(XmlWriter& writer, const CConfig& config) {
    writer.StartElement("Settings");
    writer.Attribute("Schedule", BoolText(config.Schedule));
    // These two settings are read with load(), as atomic values.
    writer.Attribute("ScheduleMinutes", std::to_string(config.ScheduleMinutes.load()));
    writer.Attribute("TimeOut", std::to_string(config.TimeOut.load()));
    writer.Attribute("ShowPopUps", BoolText(config.ShowPopUps));
    writer.Attribute("ShowMinimze", BoolText(config.ShowMinimze));
    writer.Attribute("AutoStart", BoolText(config.AutoStart));
    WriteColor(writer, "ColorBackground", config.ColorBackground);
    WriteColor(writer, "ColorEffect", config.ColorEffect);
    writer.Attribute("RootExpanded", BoolText(config.RootExpanded));
    writer.Attribute("RightViewY", std::to_string(config.RightViewY));
    // Written only when switched on, so that the files of everyone else stay as they were.
    if (config.DesktopNotifications) {
        writer.Attribute("DesktopNotifications", BoolText(true));
    }
    writer.EndElement();
}

void ReadDocument(CConfig& config, const XmlDocument& document) {
    // If an exception is thrown partway, the groups and settings read before it stay in config.
    try {
        if (const XmlNode groupList = document.Node().SelectSingleNode("Kestrova/GroupList")) {
            ReadGroups(config, groupList);
        }
        if (const XmlNode settings = document.Node().SelectSingleNode("Kestrova/Settings")) {
            ReadSettings(config, settings);
        }
    } catch (const std::exception&) {
        // Keep whatever was read.
    }
}

XmlFileRead LoadConfigFile(CConfig& config, const std::string& path) {
    std::string data;
    // When the file cannot be read at all, nothing is moved aside and nothing is written.
    if (!ReadWholeFile(path, &data)) {
        // Not a file of ours to move aside: nothing there, or something that is no file.
        return IsRegularFile(path) ? XmlFileRead::Damaged : XmlFileRead::Missing;
    }
    XmlLoadOptions options;
    options.OwnRoot = "Kestrova";
    {
        XmlDocument document;
        // A document that parses but has some other root counts as damaged too. The second parse
        // then finds no Kestrova root and reads nothing.
        if (document.LoadMemory(data, options, nullptr) &&
            document.RootElement().Name() == "Kestrova") {
            ReadDocument(config, document);
            return XmlFileRead::Whole;
        }
    }
    // Damaged: take what was read whole, keep the file aside and write that in its place, so
    // that the groups and feeds that survived are there at the next start.
    options.KeepWholeElements = true;
    XmlDocument document;
    if (document.LoadMemory(data, options, nullptr) &&
        document.RootElement().Name() == "Kestrova") {
        ReadDocument(config, document);
    }
    // Nothing read whole is nothing to write: an empty configuration is never saved in place
    // of one that failed to load.
    if (KeepDamagedFile(path) && config.GroupCount() > 0) {
        // SaveConfig reports its own failure through NoteFailedSave, so the result is not checked
        // here.
        SaveConfig(config, path);
    }
    return XmlFileRead::Damaged;
}

}  // namespace

XmlFileRead LoadConfig(CConfig& config, const std::string& path) {
    try {
        return LoadConfigFile(config, path);
    } catch (const std::exception&) {
        // Out of memory at most: keep what was read.
        return XmlFileRead::Damaged;
    }
}

// Writes GroupList before Settings inside the Kestrova root, matching the paths that ReadDocument
// looks up.
bool SaveConfig(const CConfig& config, const std::string& path) {
    try {
        XmlWriter writer;
        writer.StartElement("Kestrova");
        writer.StartElement("GroupList");
        for (std::int32_t i = 0; i < config.GroupCount(); ++i) {
            if (!config.Group(i).Deleted) {
                WriteGroup(writer, config.Group(i), i);
            }
        }
        writer.EndElement();
        WriteSettings(writer, config);
        writer.EndElement();
        if (writer.Save(path)) {
            return true;
        }
    } catch (const std::exception&) {
    }
    NoteFailedSave(path);
    return false;
}

}  // namespace kestrova
