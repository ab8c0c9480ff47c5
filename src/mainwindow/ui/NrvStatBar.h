#pragma once
// A status bar of panels, numbered from 1, laid out and drawn by the bar itself so that every
// window that has one (the main window, the find and interchange windows, the word definitions)
// gets the same panels from the same few calls.
//
// Layout: the panels that are visible stand from x = 1 pixel with 2 pixels between them; a
// fixed panel is as wide as its kind's sample text in its own font + 6 pixels (an icon panel 20
// pixels); the spring panels share what is left equally. The bar is as high as the tallest
// "TEST" among the panels' fonts + 8 pixels; a bar without panels is hidden.
// Drawing: each panel has a border (sunken, raised or flat), an optional 16 x 16 icon at its
// left (the caption then starts 18 pixels further right) and a one-line caption, left-aligned
// for springs and kind 8, right-aligned for kind 7, centred otherwise. A percent bar can be
// laid over a panel for progress; it stays until the panel's caption changes or the bar is
// refreshed. The colours are the desktop palette's.
//
// The main window's six panels (addMainWindowPanels): 1 lock (icon, hidden until an encrypted
// note is shown), 2 status text, 3 style, 4 data set, 5 message (bold dark red, with the
// reminder icon; also the progress bar), 6 browser (icon of the chosen browser).

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QStatusBar>
#include <QVector>

namespace norvo {

class NrvStatBar : public QStatusBar
{
    Q_OBJECT

public:
    enum Border
    {
        Sunken = 0,
        Raised = 1,
        Flat = 2
    };
    // What a fixed panel is sized for; Spring panels share the free width.
    enum Kind
    {
        Spring = 0,
        DateKind = 1,    // "XX/XX/XXXX"
        TimeKind = 2,    // "XX:XX xx"
        EightKind = 3,   // "XXXXXXXX"
        CapsKind = 4,    // "CAP"
        NumKind = 5,     // "NUM"
        ScrollKind = 6,  // "SCR"
        RightKind = 7,   // "XXXX", caption right-aligned
        MessageKind = 8, // eighteen "X", caption left-aligned
        IconKind = 9     // 20 pixels
    };
    enum MainPanel
    {
        LockPanel = 1,
        StatusPanel = 2,
        StylePanel = 3,
        DataSetPanel = 4,
        MessagePanel = 5,
        BrowserPanel = 6
    };

    // AddPanel's and ChangePanel's settings. Empty font values take the bar's font; an invalid
    // colour the palette's text colour.
    struct PanelSpec
    {
        QString caption;
        int border = Sunken;
        int kind = Spring;
        QString fontName;
        double fontSize = 0;
        QColor fontColour;
        bool text3D = false;
        bool bold = false;
        QPixmap picture; // shown when given
        bool visible = true;
    };

    explicit NrvStatBar(QWidget* parent = nullptr);

    // ---- Building ------------------------------------------------------------------------
    // Appends a panel; returns its number (from 1).
    int AddPanel(const PanelSpec& spec);
    // Sizes the bar for its panels and lays them out; hides a bar without panels.
    void InitializeStatusBar();
    // The main window's six panels, then InitializeStatusBar.
    void addMainWindowPanels();

    // ---- Drawing -------------------------------------------------------------------------
    // Lays the panels out again and draws the whole bar afresh (percent bars go).
    void Refresh();
    // Off: changes are kept but not drawn until it is on again.
    void setRedraw(bool redraw);
    bool Redraw() const { return m_redraw; }
    QColor PctColor() const { return m_pctColour; }
    void setPctColor(const QColor& colour);
    // Bold for the panels without a font of their own.
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool bold);

    // ---- One panel (numbers outside the bar are ignored, and read as empty or hidden) -----
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    // Stores a changed text and draws that panel again.
    void UpdateCaption(int panel, const QString& text);
    QString Caption(int panel) const;
    // Replaces every setting of a panel.
    void ChangePanel(int panel, const PanelSpec& spec);
    PanelSpec panelSpec(int panel) const;
    void SetPanelVisible(int panel, bool visible);
    bool PanelVisible(int panel) const;
    // Makes every panel visible.
    void ShowAll();
    // LoadIcon gives a panel its picture without showing it; ShowIcon loads and shows it;
    // ClearIcon removes it (and hides it); SetIconVisible shows or hides a loaded picture.
    void LoadIcon(int panel, const QPixmap& picture);
    void ShowIcon(int panel, const QPixmap& picture);
    void ClearIcon(int panel);
    void SetIconVisible(int panel, bool visible);
    bool IconVisible(int panel) const;
    // Lays a percent bar (1 to 100) over a panel; other values draw nothing.
    void ShowPercent(int panel, int percent);
    // The percent bar a panel shows, 0 for none.
    int percentShown(int panel) const;

    // The panel under x (pixels): the last visible panel whose left is at or before x, else the
    // first visible one; raises Click with it. 0 when no panel is visible.
    int MouseUp(int x);

    // ---- Geometry, in pixels of the bar ---------------------------------------------------
    // A panel's place (empty while it is hidden).
    QRect panelRect(int panel) const;
    QRect textRect(int panel) const;
    QRect iconRect(int panel) const;
    QRect percentRect(int panel) const;

    // The picture of the message panel (the reminder clock).
    static QPixmap messagePicture();

    // ---- Older names, kept for the callers that use them ---------------------------------
    void setPanelText(int panel, const QString& text) { UpdateCaption(panel, text); }
    QString panelText(int panel) const { return Caption(panel); }
    void setPanelVisible(int panel, bool visible) { SetPanelVisible(panel, visible); }
    bool isPanelVisible(int panel) const { return PanelVisible(panel); }
    void setPanelIcon(int panel, const QPixmap& picture) { LoadIcon(panel, picture); }
    void setPanelIcon(int panel, const QIcon& icon) { LoadIcon(panel, icon.pixmap(16, 16)); }
    static QIcon messageIcon() { return QIcon(messagePicture()); }
    void setPanelIconVisible(int panel, bool visible) { SetIconVisible(panel, visible); }
    bool isPanelIconVisible(int panel) const { return IconVisible(panel); }

signals:
    void Click(int panel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Panel
    {
        PanelSpec spec;
        bool iconShown = false;
        int percent = 0;
        mutable QRect rect; // laid out for m_laidOutFor
    };
    Panel* at(int panel);
    const Panel* at(int panel) const;
    QFont fontOf(const PanelSpec& spec) const;
    int fixedWidth(const PanelSpec& spec) const;
    void layoutPanels() const;
    // Lays the panels out again when the bar's size changed since (also while it is hidden,
    // when it gets no resize events).
    void ensureLayout() const;
    void drawPanel(QPainter& painter, const Panel& panel) const;
    void changed(int panel, bool relayout);

    QVector<Panel> m_panels;
    bool m_redraw = true;
    bool m_fontBold = false;
    QColor m_pctColour;
    mutable QSize m_laidOutFor;
};

} // namespace norvo
