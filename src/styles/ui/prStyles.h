#pragma once
// The style properties dialog: the five link parameters of a style (which section receives a
// bookmark's title or file name, its URL, its description, a file's contents and a download
// URL). The boxes take digits only; OK refuses (beep, focus on the first box) a number above
// the style's section count.

#include "styles/StyleCatalog.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace norvo {

class prStyles : public QDialog
{
    Q_OBJECT

public:
    explicit prStyles(QWidget* parent = nullptr);

    // Shows the values (as LinkParameterValues gives them) for a style of `sectionCount` sections.
    void load(const LinkParameters& values, int sectionCount);
    // The boxes' values; an empty box is 0.
    LinkParameters values() const;
    QLineEdit* box(int n) const { return m_boxes[static_cast<size_t>(n)]; }
    // Tests count the beeps.
    void setBeeper(std::function<void()> beeper) { m_beep = std::move(beeper); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onOk();

    std::array<QLineEdit*, kLinkParameterCount> m_boxes{};
    QPushButton* m_ok;
    QPushButton* m_cancel;
    int m_sectionCount = 0;
    std::function<void()> m_beep;
};

} // namespace norvo
