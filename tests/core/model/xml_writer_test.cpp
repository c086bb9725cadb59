#include "core/model/xml_writer.h"

#include <gtest/gtest.h>

#include "core/model/xml_document.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

TEST(XmlWriter, WritesUtf8WithoutDeclarationOrLayout) {
    XmlWriter writer;
    writer.StartElement("Kestrova");
    writer.StartElement("Group1");
    writer.StartElement("Name");
    writer.Text("Caf\xc3\xa9 & <Co> \"q\"");
    writer.EndElement();
    writer.StartElement("Empty");
    writer.Text("");
    writer.EndElement();
    writer.StartElement("FeedList");
    writer.Attribute("Link", "http://x/?a=1&b=\"2\"");
    writer.Attribute("Desc", "line1\nline2\ttab\r");
    writer.EndElement();
    EXPECT_EQ(writer.Finish(),
              "<Kestrova><Group1><Name>Caf\xc3\xa9 &amp; &lt;Co&gt; \"q\"</Name><Empty></Empty>"
              "<FeedList Link=\"http://x/?a=1&amp;b=&quot;2&quot;\" "
              "Desc=\"line1&#10;line2&#9;tab&#13;\"/></Group1></Kestrova>\n");
}

TEST(XmlWriter, WhatItWritesReadsBackUnchanged) {
    const std::string tricky = "a&b<c>d\"e'f\ng\th\ri \xe2\x82\xac \xf0\x9f\x93\xb0 ]]> &amp;";
    test::TempDir dir;
    XmlWriter writer;
    writer.StartElement("Kestrova");
    writer.Attribute("Value", tricky);
    writer.StartElement("Text");
    writer.Text(tricky);
    ASSERT_TRUE(writer.Save(dir.File("out.config")));

    XmlDocument document;
    ASSERT_TRUE(document.LoadFile(dir.File("out.config")));
    EXPECT_EQ(document.RootElement().Attribute("Value"), tricky);
    EXPECT_EQ(document.Node().SelectSingleNode("Kestrova/Text").Text(), tricky);
}

TEST(XmlWriter, RepairsTextThatXmlCannotHold) {
    test::TempDir dir;
    XmlWriter writer;
    writer.StartElement("Kestrova");
    writer.Attribute("Title", std::string("bell\x07, nul\0 and latin1 caf\xe9", 27));
    ASSERT_TRUE(writer.Save(dir.File("out.config")));
    XmlDocument document;
    ASSERT_TRUE(document.LoadFile(dir.File("out.config")));
    EXPECT_EQ(document.RootElement().Attribute("Title"), "bell, nul and latin1 caf\xc3\xa9");
}

TEST(XmlWriter, AttributesAfterContentAreIgnoredAndFinishClosesEverything) {
    XmlWriter writer;
    writer.StartElement("a");
    writer.Text("x");
    writer.Attribute("late", "1");
    writer.StartElement("b");
    EXPECT_EQ(writer.Finish(), "<a>x<b/></a>\n");
}

}  // namespace
}  // namespace kestrova
