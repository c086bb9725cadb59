#pragma once

#include <QDialog>

#include "core/update/maker_site.h"

class QLabel;

namespace kestrova {

// The About box: the program's picture and name, the maker, the version and the links to the
// maker's web site and support address.
class CAboutBox : public QDialog {
    Q_OBJECT

  public:
    CAboutBox(const std::string& version, const MakerSite& site, QWidget* parent = nullptr);

    QLabel* VersionLine() const { return versionLine_; }
    QLabel* WebLink() const { return webLink_; }
    QLabel* EmailLink() const { return emailLink_; }

    // The picture across the top of the box, drawn for the given width.
    static QPixmap HeaderPicture(int width);

  private:
    QLabel* versionLine_ = nullptr;
    QLabel* webLink_ = nullptr;
    QLabel* emailLink_ = nullptr;
};

}  // namespace kestrova
