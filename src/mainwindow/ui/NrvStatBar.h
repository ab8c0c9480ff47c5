#pragma once
// The main window's status strip: six sunken panels, numbered from 1 as the rest of the
// program addresses them.
//   1 lock       icon only, hidden until an encrypted note is shown
//   2 status     text, shares the free width
//   3 style      text, shares the free width
//   4 data set   text ("DS: " and the data set's name), shares the free width
//   5 message    bold dark-red text with an icon (progress texts, the note's reminder stamp),
//                as wide as eighteen "X"
//   6 last       a short text panel
// Each panel is a child named "pnl_1" to "pnl_6"; a click on one raises panelClicked.

#include <QIcon>
#include <QStatusBar>
#include <QVector>

class QLabel;

namespace norvo {

class NrvStatBar : public QStatusBar
{
    Q_OBJECT

public:
    enum Panel
    {
        LockPanel = 1,
        StatusPanel = 2,
        StylePanel = 3,
        DataSetPanel = 4,
        MessagePanel = 5,
        LastPanel = 6
    };
    static constexpr int kPanelCount = 6;

    explicit NrvStatBar(QWidget* parent = nullptr);

    int panelCount() const { return kPanelCount; }
    // Panel numbers outside 1 to 6 are ignored (and read as empty or hidden).
    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;
    void setPanelVisible(int panel, bool visible);
    bool isPanelVisible(int panel) const;
    void setPanelIcon(int panel, const QIcon& icon);
    void setPanelIconVisible(int panel, bool visible);
    bool isPanelIconVisible(int panel) const;
    QWidget* panel(int panel) const;

    // The reminder and progress picture of panel 5.
    static QIcon messageIcon();

signals:
    void panelClicked(int panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PanelParts
    {
        QWidget* frame = nullptr;
        QLabel* icon = nullptr;
        QLabel* text = nullptr;
        bool hidden = false; // kept apart from isVisible(), which is false while the bar is
        bool iconShown = false;
    };
    const PanelParts* parts(int panel) const;
    PanelParts* parts(int panel);

    QVector<PanelParts> m_panels;
};

} // namespace norvo
