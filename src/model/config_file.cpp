/*
 * Loads and saves the program configuration as XML under a Kestrova root. It holds a GroupList
 * with one child per group, each with Name, Expanded and FeedList elements, and a Settings element
 * whose attributes hold the options. Loading appends groups and feeds to the given CConfig without
 * clearing it, and sets an option only when its attribute is present. SaveConfig rebuilds the
 * whole document, leaves out groups marked deleted, and returns false on any exception or failed
 * save.
 */
#include "model/config_file.h"

#include <exception>
#include <optional>

#include "model/text_utils.h"
#include "model/xml_document.h"

namespace kestrova {
namespace {

// Clamps to a minimum of 1: 0 and -5 become 1, and 10 stays 10.
std::int32_t AtLeastOne(std::int32_t value) {
    return value < 1 ? 1 : value;
}

// A colour is taken only when all three components are present; each is cut to 8 bits.
std::uint32_t ReadColor(const XmlNode& settings, const std::string& prefix,
                        std::uint32_t fallback) {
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

// The target keeps its current value when the attribute is absent.
void ReadBool(const XmlNode& settings, const char* name, bool& target) {
    if (const auto value = settings.Attribute(name)) {
        target = ParseBool(*value);
    }
}

void ReadGroups(CConfig& config, const XmlNode& groupList) {
    // Every child of GroupList is read as a group, whatever its element name; SaveConfig writes
    // them as Group1, Group2 and so on.
    for (XmlNode child = groupList.FirstChild(); child; child = child.NextSibling()) {
        const XmlNode nameNode = child.SelectSingleNode("Name");
        // Without a Name child the element's own name is used, so a bare Group3 element becomes a
        // group called "Group3".
        const std::int32_t index = config.AddGroup(nameNode ? nameNode.Text() : child.Name());
        CRSSConfig& group = config.Group(index);
        if (const XmlNode expanded = child.SelectSingleNode("Expanded")) {
            group.Expanded = ParseBool(expanded.Text());
        }
        const std::vector<XmlNode> feeds = child.SelectNodes("FeedList");
        // FeedCount grows by the number of FeedList elements, and each of them is appended below,
        // ID or not.
        config.FeedCount += static_cast<std::int32_t>(feeds.size());
        for (const XmlNode& feedNode : feeds) {
            Subscription feed;
            // Missing attributes become empty strings, and a missing Unread becomes 0.
            feed.Link = feedNode.Attribute("Link").value_or("");
            feed.Desc = feedNode.Attribute("Desc").value_or("");
            feed.LastCheck = feedNode.Attribute("LastCheck").value_or("");
            feed.Unread = ParseUInt32(feedNode.Attribute("Unread").value_or("0"));
            if (const auto id = feedNode.Attribute("ID")) {
                feed.ID = ParseUInt32(*id);
            } else {
                // A full group has no free ID left; such a feed keeps ID 0.
                feed.ID = config.NewFeedId(index).value_or(0);
            }
            group.AppendFeed(std::move(feed));
        }
    }
}

// ScheduleMinutes and TimeOut are clamped to at least 1, while RightViewY is taken as written,
// including zero or negative values.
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
    ReadBool(settings, "AutoStart", config.AutoStart);
    // Unlike the other options, a colour with any component missing is reset to its default rather
    // than kept.
    config.ColorBackground = ReadColor(settings, "ColorBackground", kDefaultColorBackground);
    config.ColorEffect = ReadColor(settings, "ColorEffect", kDefaultColorEffect);
    ReadBool(settings, "RootExpanded", config.RootExpanded);
    if (const auto value = settings.Attribute("RightViewY")) {
        config.RightViewY = ParseInt32(*value);
    }
}

void WriteColor(XmlNode& settings, const std::string& prefix, std::uint32_t color) {
    settings.SetAttribute(prefix + "R", std::to_string(RedOf(color)));
    settings.SetAttribute(prefix + "G", std::to_string(GreenOf(color)));
    settings.SetAttribute(prefix + "B", std::to_string(BlueOf(color)));
}

XmlNode BuildSettings(const CConfig& config, XmlDocument& document) {
    XmlNode settings = document.CreateElement("Settings");
    settings.SetAttribute("Schedule", BoolText(config.Schedule));
    // ScheduleMinutes and TimeOut are read through load() before being turned into text.
    settings.SetAttribute("ScheduleMinutes", std::to_string(config.ScheduleMinutes.load()));
    settings.SetAttribute("TimeOut", std::to_string(config.TimeOut.load()));
    settings.SetAttribute("ShowPopUps", BoolText(config.ShowPopUps));
    settings.SetAttribute("ShowMinimze", BoolText(config.ShowMinimze));
    settings.SetAttribute("AutoStart", BoolText(config.AutoStart));
    WriteColor(settings, "ColorBackground", config.ColorBackground);
    WriteColor(settings, "ColorEffect", config.ColorEffect);
    settings.SetAttribute("RootExpanded", BoolText(config.RootExpanded));
    settings.SetAttribute("RightViewY", std::to_string(config.RightViewY));
    return settings;
}

}  // namespace

// A file that cannot be loaded leaves config unchanged. An exception partway through leaves the
// groups and settings already added in place.
void LoadConfig(CConfig& config, const std::string& path) {
    try {
        XmlDocument document;
        if (!document.LoadFile(path)) {
            return;
        }
        // Groups are read before settings, so a failure in the groups leaves every setting at its
        // previous value.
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

bool SaveConfig(const CConfig& config, const std::string& path) {
    try {
        XmlDocument document;
        XmlNode root = document.CreateElement("Kestrova");
        XmlNode groupList = document.CreateElement("GroupList");
        for (std::int32_t i = 0; i < config.GroupCount(); ++i) {
            const CRSSConfig& group = config.Group(i);
            if (group.Deleted) {
                continue;
            }
            // The element number is the index plus one, counting skipped deleted groups, so the
            // numbers can have gaps: with the second group deleted the result is Group1, Group3.
            XmlNode groupNode = document.CreateElement("Group" + std::to_string(i + 1));
            groupNode.AppendChild(document.CreateElement("Name")).SetText(group.Name);
            groupNode.AppendChild(document.CreateElement("Expanded"))
                .SetText(BoolText(group.Expanded));
            for (const Subscription& feed : group.Feeds()) {
                XmlNode feedNode = groupNode.AppendChild(document.CreateElement("FeedList"));
                feedNode.SetAttribute("Link", feed.Link);
                feedNode.SetAttribute("Desc", feed.Desc);
                feedNode.SetAttribute("LastCheck", feed.LastCheck);
                feedNode.SetAttribute("Unread", std::to_string(feed.Unread));
                // The ID is written for every feed, including one that kept ID 0 on load.
                feedNode.SetAttribute("ID", std::to_string(feed.ID));
            }
            groupList.AppendChild(groupNode);
        }
        root.AppendChild(groupList);
        root.AppendChild(BuildSettings(config, document));
        // The root is attached last, once all its children are built.
        document.AppendChild(root);
        return document.Save(path);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace kestrova
