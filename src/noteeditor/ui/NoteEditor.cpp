/*
 * Edits a note shown as a vertical stack of sections painted on a pane, with a single real text
 * box laid over whichever section is live and a line edit laid over a section's label.
 * SectionStack holds each section's stored text, position and height in twips. Heights start
 * estimated; showView measures around the view, and a zero-interval single-shot timer measures the
 * rest in short idle slices. Typing stays in the box, flagged by m_liveChanged, until commitLive
 * copies it back, and textOf and sections() read the box meanwhile. Callers that change which
 * section is live, or the stack's structure, go through RefreshBox first so that text and label
 * are committed.
 */
#include "noteeditor/ui/NoteEditor.h"

#include "noteeditor/TypingEdits.h"
#include "noteeditor/ui/NoteEditorMeasurer.h"
#include "noteeditor/ui/NotePane.h"
#include "noteeditor/ui/SectionTextBox.h"
#include "platform/ModalCount.h"
#include "text/LinkWords.h"
#include "widgets/ui/FontCheck.h"
#include "widgets/ui/SectionFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace norvo {

namespace {

// One slice of the idle pass that measures estimated sections.
constexpr qint64 kIdleSliceNs = 4'000'000;
// A text longer than this many bytes is only measured as the first item of an idle slice, never
// after others.
constexpr std::size_t kLongText = 8000;

} // namespace

// m_stack is built from *m_measurer, so m_measurer has to be declared before m_stack in the class
// for it to exist here.
NoteEditor::NoteEditor(QWidget* parent)
    : QWidget(parent), m_measurer(std::make_unique<Measurer>(*this)), m_stack(*m_measurer)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_pane = new NotePane(*this);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setObjectName(QStringLiteral("vsb1"));
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_dates = new QLabel(this);
    m_dates->setObjectName(QStringLiteral("lblDates"));
    m_dates->setContentsMargins(6, 2, 6, 2);
    m_dates->hide();
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("lblNotice"));
    m_notice->setContentsMargins(6, 4, 6, 4);
    m_notice->setTextFormat(Qt::RichText);
    m_notice->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_notice->hide();
    connect(m_notice, &QLabel::linkActivated, this, &NoteEditor::noticeLinkActivated);
    grid->addWidget(m_notice, 0, 0, 1, 2);
    grid->addWidget(m_pane, 1, 0);
    grid->addWidget(m_scrollBar, 1, 1);
    grid->addWidget(m_dates, 2, 0, 1, 2);
    // The notice and the date line keep their own heights; the rest goes to the sections.
    m_notice->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_dates->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    grid->setRowStretch(1, 1);

    // The two boxes are children of the pane, so placeLive can give them pane coordinates taken
    // straight from section positions.
    m_box = new SectionTextBox(m_pane);
    m_box->setObjectName(QStringLiteral("Txt1"));
    m_box->hide();
    m_labelBox = new SectionLabelBox(m_pane);
    m_labelBox->setObjectName(QStringLiteral("lblTxt1"));
    m_labelBox->setFrame(false);
    m_labelBox->hide();
    m_frame = new SectionFrame(m_pane);
    m_labelFrame = new SectionFrame(m_pane);

    // Both boxes ask this editor's own callbacks each time, so the callbacks can be set after
    // construction; an unset one gives an empty string.
    m_box->dateText = [this] { return dateText ? dateText() : QString(); };
    m_box->timeText = [this] { return timeText ? timeText() : QString(); };
    m_labelBox->dateText = m_box->dateText;
    m_labelBox->timeText = m_box->timeText;
    connect(m_box, &QPlainTextEdit::textChanged, this, &NoteEditor::onBoxChanged);
    connect(m_box, &QPlainTextEdit::cursorPositionChanged, this, &NoteEditor::ensureCaretVisible);
    connect(m_box, &SectionTextBox::keyTyped, this, &NoteEditor::onBoxKeyTyped);
    connect(m_box, &SectionTextBox::moveRequested, this, &NoteEditor::DoMoveSection);
    connect(m_box, &SectionTextBox::pageRequested, this, &NoteEditor::page);
    connect(m_box, &SectionTextBox::selectionPastEdge, this, [this](int direction) {
        // Selecting with the mouse past the pane's edge scrolls the note by a small step.
        if (m_stack.scrollBy(direction * m_stack.metrics().smallChange))
            showView();
    });
    connect(m_box, &SectionTextBox::lostFocus, this, [this] {
        // Focus moving to the section's own label, or into a dialog, keeps the box live.
        if (QApplication::focusWidget() == m_labelBox || ModalCount::value() > 0)
            return;
        RefreshBox();
    });
    connect(m_box, &SectionTextBox::menuRequested, this, &NoteEditor::requestMenuInBox);
    connect(m_box, &SectionTextBox::tabPressed, this, &NoteEditor::tabFrom);
    connect(m_labelBox, &SectionLabelBox::tabPressed, this, &NoteEditor::tabFrom);
    m_box->stepOut = [this](int direction) { return stepOut(direction); };
    connect(m_labelBox, &SectionLabelBox::menuRequested, this,
            [this](const QPoint&, const QPoint& globalPos, bool keyboard) {
                m_menuOnLabel = true;
                m_clicked = m_labelSection;
                emit menuRequested(globalPos, keyboard, {});
            });
    connect(m_labelBox, &QLineEdit::textEdited, this, [this] { MarkModified(); });
    connect(m_labelBox, &QLineEdit::editingFinished, this, &NoteEditor::commitLabel);
    // syncScrollBar sets m_suppressScroll so that its own setRange and setValue calls do not
    // scroll the stack again.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_suppressScroll)
            return;
        // At the end the last sections are measured first, so the end shows as it is.
        if (value >= m_stack.scrollMaximum() && m_stack.nextEstimated() != 0) {
            // Measuring the tail can change the maximum, so the value is clamped to the new one.
            m_stack.measureTail(m_stack.metrics().paneHeight * 2);
            value = m_stack.scrollMaximum();
        }
        (void)m_stack.scrollTo(value);
        showView();
    });
    // Restarted by showView and by measureSomeWhileIdle while any section is still estimated.
    m_idleMeasure = new QTimer(this);
    m_idleMeasure->setSingleShot(true);
    m_idleMeasure->setInterval(0);
    connect(m_idleMeasure, &QTimer::timeout, this, &NoteEditor::measureSomeWhileIdle);

    ApplyNoteFonts(QFont(SansFallbackFamily(), 10), QFont(SansFallbackFamily(), 9, QFont::Bold));
    NoNotes();
}

NoteEditor::~NoteEditor()
{
    // Closing the window moves the focus out of the box after the stack is gone.
    m_box->disconnect(this);
    m_labelBox->disconnect(this);
    m_scrollBar->disconnect(this);
}

QWidget* NoteEditor::pane() const
{
    return m_pane;
}

const SectionTextLayout* NoteEditor::layoutOf(int i) const
{
    return m_measurer->layout(i);
}

// ---- Fonts and geometry -------------------------------------------------------------------------

void NoteEditor::ApplyNoteFonts(const QFont& textFont, const QFont& labelFont)
{
    m_textFont = textFont;
    m_labelFont = labelFont;
    // The label font is always 9 points, whatever size is passed in.
    m_labelFont.setPointSize(9);
    m_bulletFont = QFont(BulletFontFamily(m_textFont.family()), 8);
    m_box->setFont(m_textFont);
    m_labelBox->setFont(m_labelFont);
    // The old layouts belong to the old fonts: the measurer is cleared and every section is
    // flagged. MeasureFonts runs before layoutPane because layout reads those metrics.
    m_measurer->clear();
    for (int i = 1; i <= m_stack.count(); ++i)
        m_stack.at(i).needsMeasuring = true;
    MeasureFonts();
    layoutPane();
}

void NoteEditor::MeasureFonts()
{
    // Twips per pixel: 1440 twips per inch over the DPI, for example 15 at 96 DPI. The max guards
    // against a zero DPI.
    m_tpp = 1440.0 / std::max(1, logicalDpiY());
    const int tpp = static_cast<int>(std::lround(m_tpp));
    const QFontMetrics text(m_textFont);
    const QFontMetrics label(m_labelFont);
    const EditorMetrics fonts = EditorMetrics::fromFonts(text.height(), text.averageCharWidth(),
                                                         label.averageCharWidth(), tpp, tpp);
    EditorMetrics& m = m_stack.metrics();
    m.lineHeight = twips(text.height());
    m.sectionGap = fonts.sectionGap;
    m.tabWidth = fonts.tabWidth;
    m.labelColumnWidth = fonts.labelColumnWidth;
    // The font's own average counts capitals and wide glyphs as often as any other: ordinary
    // words, blanks included, give a truer width per character for estimating line counts.
    const QString sample = QStringLiteral("The quick brown fox jumps over the lazy dog, 1234.");
    // Total advance of the sample divided by its character count gives twips per character,
    // including blanks.
    m.averageCharWidth = twips(QFontMetricsF(m_textFont).horizontalAdvance(sample) /
                               static_cast<qreal>(sample.size()));
    m_box->setTabStop(px(m.tabWidth));
}

void NoteEditor::layoutPane()
{
    const int scrollWidth = twips(m_scrollBar->sizeHint().width());
    // The pane's width excludes our own scroll bar already: give it back to the rule, which
    // subtracts one.
    m_stack.metrics().setPane(twips(m_pane->width()) + scrollWidth, twips(m_pane->height()),
                              scrollWidth);
    // The box's text is committed first so the relayout sees it. Layout runs at scroll value 0,
    // then the old value is requested again.
    if (m_stack.count() > 0) {
        (void)commitLive();
        const int value = m_stack.scrollValue();
        m_stack.scrollTo(0);
        m_stack.layoutAll(SectionStack::Sizing::Estimate);
        m_stack.updateScrollRange(false);
        m_stack.scrollTo(value);
        if (m_live > 0 && m_live <= m_stack.count()) {
            // The box wraps at the new width; its lines are the section's.
            placeLive();
            (void)m_stack.growSection(m_live, m_box->wrappedLineCount());
        }
    }
    showView();
}

void NoteEditor::showView()
{
    // Measures around the view before syncing the scroll bar, so the range reflects measured
    // heights. The box is then placed and the pane repainted.
    m_stack.measureView(m_stack.metrics().paneHeight / 2);
    syncScrollBar();
    placeLive();
    m_pane->update();
    if (m_stack.nextEstimated() != 0 && !m_idleMeasure->isActive())
        m_idleMeasure->start();
}

// The first section in view and its top are recorded so that, after measuring, a repaint happens
// only if the visible part actually shifted.
void NoteEditor::measureSomeWhileIdle()
{
    const int first = m_stack.firstInView();
    const int firstTop = first <= m_stack.count() ? m_stack.at(first).top : 0;
    QElapsedTimer clock;
    clock.start();
    bool changed = false;
    // What lies below the view is what the user scrolls to next: it goes first.
    int k = m_stack.nextEstimated(first);
    // Nothing is estimated below the view, so the search restarts from the first estimated
    // section.
    if (k == 0)
        k = m_stack.nextEstimated();
    for (bool any = false; k != 0; k = m_stack.nextEstimated(k + 1), any = true) {
        // A long text is shaped in one go: it gets a slice of its own.
        if (any && m_stack.at(k).text.size() > kLongText)
            break;
        // The live section may hold unsaved text, so its height comes from the box's wrapped lines
        // rather than from measuring the stored text.
        if (k == m_live)
            changed = m_stack.growSection(k, m_box->wrappedLineCount()) || changed;
        else
            changed = m_stack.measure(k) || changed;
        if (clock.nsecsElapsed() >= kIdleSliceNs)
            break;
    }
    if (changed) {
        syncScrollBar();
        placeLive();
        // Sections measured above the view moved the scroll value with them: the view only
        // needs drawing again when it could not stay still.
        if (first != m_stack.firstInView() ||
            (first <= m_stack.count() && m_stack.at(first).top != firstTop))
            m_pane->update();
    }
    if (m_stack.nextEstimated() != 0)
        m_idleMeasure->start();
}

// Measures every remaining estimated section at once, without slices, and cancels any pending idle
// pass.
void NoteEditor::measureAll()
{
    m_idleMeasure->stop();
    for (int k = m_stack.nextEstimated(); k != 0; k = m_stack.nextEstimated(k + 1)) {
        if (k == m_live)
            (void)m_stack.growSection(k, m_box->wrappedLineCount());
        else
            (void)m_stack.measure(k);
    }
    showView();
}

// Returns true only when text was actually copied. The flag is cleared first, so a second call
// copies nothing.
bool NoteEditor::commitLive()
{
    if (!m_liveChanged || m_live < 1 || m_live > m_stack.count())
        return false;
    m_liveChanged = false;
    m_stack.at(m_live).text = StoredTextFromBox(m_box->text());
    return true;
}

// Does not commit, so it can stay const; a changed live section is read from the box and converted
// to stored form.
std::string NoteEditor::textOf(int i) const
{
    if (i == m_live && m_liveChanged)
        return StoredTextFromBox(m_box->text());
    return m_stack.at(i).text;
}

void NoteEditor::syncScrollBar()
{
    m_suppressScroll = true;
    // With scrolling disabled, the range collapses to 0..0.
    m_scrollBar->setRange(0, m_stack.scrollEnabled() ? m_stack.scrollMaximum() : 0);
    m_scrollBar->setSingleStep(m_stack.metrics().smallChange);
    m_scrollBar->setPageStep(m_stack.metrics().largeChange);
    m_scrollBar->setValue(m_stack.scrollValue());
    m_scrollBar->setEnabled(m_stack.scrollEnabled());
    m_suppressScroll = false;
}

void NoteEditor::placeLive()
{
    if (m_live > 0 && m_live <= m_stack.count()) {
        const StackSection& s = m_stack.at(m_live);
        // The height is rounded bottom minus rounded top, so the box's edges land where the
        // section's painted edges round to.
        const int left = qRound(px(s.textLeft));
        const int top = qRound(px(s.top));
        m_box->setGeometry(left, top, static_cast<int>(widthPx(s.textWidth)),
                           qRound(px(s.top + s.height)) - top);
    }
    if (m_labelSection > 0 && m_labelSection <= m_stack.count()) {
        const StackSection& s = m_stack.at(m_labelSection);
        // The label box takes the space left of the text, less half the label gap, but never less
        // than the label column width. Its height is one line plus 60 twips.
        const int width = std::max(s.textLeft - kLabelX - SectionStack::kLabelGap / 2,
                                   m_stack.metrics().labelColumnWidth);
        m_labelBox->setGeometry(
            QRectF(px(kLabelX), px(s.top), px(width), px(m_stack.metrics().lineHeight + 60))
                .toRect());
    }
}

// ---- Content -----------------------------------------------------------------------------------

void NoteEditor::BuildNote(const std::vector<NoteSection>& sections, bool editable)
{
    // The shadow is cleared while m_current is still known, so listeners hear that no section is
    // current.
    clrShadow();
    m_box->hide();
    m_labelBox->hide();
    m_live = 0;
    m_labelSection = 0;
    m_clicked = 0;
    m_insertMode = false;
    m_menuOnLabel = false;
    m_editable = editable;
    m_box->setReadOnly(!editable);
    m_liveChanged = false;
    m_measurer->clear();
    m_stack.load(sections);
    m_stack.layoutAll(SectionStack::Sizing::Estimate);
    m_stack.updateScrollRange(true);
    // Loading is not an edit: the note starts unmodified and with no notice.
    m_modified = false;
    setNotice({}, {});
    showView();
}

void NoteEditor::NoNotes()
{
    // An empty, read-only note, also used as the starting state from the constructor.
    BuildNote({}, false);
}

std::vector<NoteSection> NoteEditor::sections() const
{
    std::vector<NoteSection> out = m_stack.sections();
    // Sections are numbered from 1 and the vector from 0, hence the m_live - 1 index.
    if (m_liveChanged && m_live >= 1 && m_live <= static_cast<int>(out.size()))
        out[static_cast<std::size_t>(m_live - 1)].text = textOf(m_live);
    return out;
}

std::string NoteEditor::title() const
{
    return CheckTitle(m_stack.count() > 0 ? textOf(1) : std::string());
}

void NoteEditor::setDateLine(const QString& line)
{
    m_dates->setText(line);
    m_dates->setVisible(!line.isEmpty());
}

QString NoteEditor::dateLine() const
{
    return m_dates->text();
}

void NoteEditor::setNotice(const QString& text, const QString& link)
{
    // Both parts are HTML-escaped. Any link click reaches noticeLinkActivated through the
    // constructor's connection, whatever the href holds.
    m_notice->setText(text.isEmpty() ? QString()
                                     : text.toHtmlEscaped() + QStringLiteral("<a href=\"act\">") +
                                           link.toHtmlEscaped() + QStringLiteral("</a>"));
    // Screen readers read the notice as the words it shows.
    m_notice->setAccessibleName(text + link);
    m_notice->setVisible(!text.isEmpty());
}

QString NoteEditor::notice() const
{
    return m_notice->isHidden() ? QString() : m_notice->accessibleName();
}

void NoteEditor::MarkModified()
{
    // Emits only on the first change after a load. Text loaded into the box under m_replacing does
    // not count.
    if (m_modified || m_replacing)
        return;
    m_modified = true;
    emit modified();
}

// ---- The live box -------------------------------------------------------------------------------

void NoteEditor::setSectionText(int i, const QString& text)
{
    if (i < 1 || i > m_stack.count() || !m_editable)
        return;
    focusSection(i);
    // Focusing first makes the box hold section i, so the new text lands in it.
    m_box->setPlainText(text); // through the change handling: measured and marked modified
}

void NoteEditor::focusSection(int i, bool selectAll)
{
    if (i < 1 || i > m_stack.count())
        return;
    if (m_live != i) {
        // Switching sections commits the previous live section before m_live changes.
        RefreshBox();
        m_live = i;
        // A hidden box takes its new size only when shown: show it at the section's width
        // first, so the text is laid out once and at that width.
        placeLive();
        m_box->show();
        // m_replacing makes onBoxChanged and MarkModified ignore this load.
        m_replacing = true;
        m_box->setPlainText(BoxTextFromStored(m_stack.at(i).text));
        m_replacing = false;
        // The section is as high as the box's lines, measured or estimated before.
        (void)m_stack.growSection(i, m_box->wrappedLineCount());
    }
    ScrollSectionIntoView(i);
    placeLive();
    m_box->show();
    m_box->setFocus(Qt::OtherFocusReason);
    // The caret always starts at the beginning; callers such as activateAt move it afterwards.
    QTextCursor cursor = m_box->textCursor();
    cursor.movePosition(QTextCursor::Start);
    if (selectAll)
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    m_box->setTextCursor(cursor);
    doShadow(i);
    showView();
}

void NoteEditor::activateAt(const QPointF& point)
{
    // The point is in pane pixels. A result of 0 means no section, and clicking there closes the
    // live box.
    const int i = m_stack.sectionAt(twips(point.x()), twips(point.y()));
    m_clicked = i;
    if (i == 0 || !m_editable) {
        if (i == 0)
            RefreshBox();
        return;
    }
    // In the styles view a labelled section's label is edited with a single click.
    if (m_stylesView && m_stack.at(i).kind == 0 && twips(point.x()) < m_stack.at(i).textLeft) {
        focusSection(i);
        editLabel(i);
        return;
    }
    focusSection(i);
    // Placed after focusSection, which put the caret at the start; this moves it to the clicked
    // spot.
    const QPoint inBox = m_box->mapFrom(m_pane, point.toPoint());
    m_box->setTextCursor(m_box->cursorForPosition(inBox));
}

void NoteEditor::RefreshBox()
{
    // Any open label is committed even when no section is live.
    commitLabel();
    if (m_live == 0)
        return;
    const bool changed = commitLive();
    const int i = m_live;
    clrShadow();
    m_live = 0;
    // Hiding the box under the caret would pass the focus along the window's chain.
    if (m_box->hasFocus())
        m_pane->setFocus(Qt::OtherFocusReason);
    m_box->hide();
    // Only changed text needs its link flag recomputed and a fresh measure; the scroll bar is
    // synced only if measuring changed something.
    if (changed && i <= m_stack.count()) {
        StackSection& s = m_stack.at(i);
        s.hasLinks = HasLinks(s.text);
        // The painted layout follows the box's final text.
        s.needsMeasuring = true;
        if (m_stack.measure(i))
            syncScrollBar();
    }
    m_pane->update();
}

void NoteEditor::showFromTop()
{
    RefreshBox();
    clrShadow();
    // Saved: the labels are done with.
    for (int i = 1; i <= m_stack.count(); ++i)
        m_stack.at(i).labelTabs = false;
    if (m_stack.scrollEnabled())
        (void)m_stack.scrollTo(0);
    showView();
}

void NoteEditor::onBoxChanged()
{
    if (m_replacing || m_live == 0)
        return;
    MarkModified();
    const int i = m_live;
    // The text stays in the box until it is asked for; the box has laid out what changed, and
    // wraps at the painted layout's width, so its lines are the section's.
    m_liveChanged = true;
    // The box's text is not copied to the stack here. Only a change in height moves the box, frame
    // and painting.
    if (m_stack.growSection(i, m_box->wrappedLineCount())) {
        syncScrollBar();
        placeLive();
        doShadow(i);
        m_pane->update();
    }
}

void NoteEditor::onBoxKeyTyped(QChar typed)
{
    // typed.toLatin1 is passed as a single byte, so only ASCII keys are handled.
    if (!m_expansion || !m_editable || m_live == 0 || typed.unicode() > 0x7f)
        return;
    // A short form is a few characters before the caret: look at those only, not the whole text.
    const int caret = m_box->textCursor().position();
    // A window of 32 UTF-16 units before the caret. If it would start on a low surrogate, it backs
    // up one unit so the pair stays whole.
    int from = std::max(0, caret - 32);
    if (from > 0 && m_box->document()->characterAt(from).isLowSurrogate())
        --from;
    QTextCursor span(m_box->document());
    span.setPosition(from);
    span.setPosition(caret, QTextCursor::KeepAnchor);
    QString text = span.selectedText();
    // Qt's selectedText marks line breaks with U+2029. Turning them into '\n' lets the Enter case
    // in ExpandWordBeforeCaret match.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const std::string utf8 = text.toStdString();
    // The window ends at the caret, so the caret passed in is the whole UTF-8 length and the
    // edit's text after its caret is empty.
    auto edit = ExpandWordBeforeCaret(utf8, utf8.size(), typed.toLatin1(), *m_expansion);
    if (!edit)
        return;
    const QString head = QString::fromStdString(edit->text.substr(0, edit->caret));
    // Replace only what changed, as one step the user can undo.
    QTextCursor cursor = m_box->textCursor();
    // Counts the common UTF-16 prefix of old and new. For "… btw " becoming "… by the way ", only
    // "tw " is replaced, by "y the way ". One insertText keeps it a single undo step.
    const qsizetype limit = std::min(text.size(), head.size());
    int start = 0;
    while (start < limit && text[start] == head[start])
        ++start;
    cursor.setPosition(from + start);
    cursor.setPosition(caret, QTextCursor::KeepAnchor);
    cursor.insertText(head.mid(start));
    m_box->setTextCursor(cursor);
}

void NoteEditor::ensureCaretVisible()
{
    if (m_live == 0 || !m_box->isVisible() || !m_stack.scrollEnabled())
        return;
    // The caret rectangle is in box pixels; adding the section's top gives pane twips to compare
    // with 0..paneHeight.
    const QRect caret = m_box->cursorRect();
    const int y = m_stack.at(m_live).top + twips(caret.top());
    const int yBottom = m_stack.at(m_live).top + twips(caret.bottom());
    if (y >= 0 && yBottom <= m_stack.metrics().paneHeight)
        return;
    const int line = m_box->caretLine();
    if (m_stack.scrollToCaret(m_live, line))
        showView();
}

// ---- Shadow and labels
// ---------------------------------------------------------------------------

void NoteEditor::doShadow(int i)
{
    m_current = i;
    m_clicked = i;
    // The frame goes around the box only when i is the live section, and around the label box only
    // while it shows i's label.
    if (m_live == i)
        m_frame->frame(m_box);
    if (m_labelSection == i && m_labelBox->isVisible())
        m_labelFrame->frame(m_labelBox);
    emit currentSectionChanged(i);
}

void NoteEditor::clrShadow()
{
    m_frame->clear();
    m_labelFrame->clear();
    // Listeners hear 0 only when some section was current.
    if (m_current != 0) {
        m_current = 0;
        emit currentSectionChanged(0);
    }
}

void NoteEditor::editLabel(int i)
{
    // Only kind-0 sections have an editable label here. Any other open label is committed first.
    if (!m_editable || i < 1 || i > m_stack.count() || m_stack.at(i).kind != 0)
        return;
    commitLabel();
    m_labelSection = i;
    m_stack.at(i).labelTabs = true;
    m_labelBox->resetCaseCycle();
    m_labelBox->setText(QString::fromStdString(m_stack.at(i).label));
    placeLive();
    m_labelBox->show();
    m_labelBox->setFocus(Qt::OtherFocusReason);
    // Selecting the whole label lets typing replace it.
    m_labelBox->selectAll();
    m_current = i;
    m_labelFrame->frame(m_labelBox);
    emit currentSectionChanged(i);
    m_pane->update();
}

void NoteEditor::commitLabel()
{
    const int i = m_labelSection;
    if (i == 0)
        return;
    // Cleared before the focus moves. Losing focus makes the line edit emit editingFinished, which
    // calls this method again; it then returns at once.
    m_labelSection = 0;
    m_labelFrame->clear();
    if (m_labelBox->hasFocus())
        m_pane->setFocus(Qt::OtherFocusReason);
    m_labelBox->hide();
    if (i > m_stack.count())
        return;
    const std::string label = m_labelBox->text().toStdString();
    if (label == m_stack.at(i).label)
        return;
    const int oldLeft = m_stack.at(i).textLeft;
    m_stack.setLabel(i, label);
    // A wider (or narrower) label moves the text, and the wrapped lines with it.
    (void)commitLive();
    m_stack.layoutSection(i, SectionStack::Sizing::Estimate);
    if (m_stack.at(i).textLeft != oldLeft) {
        // A moved text column changes this section's wrapping, and so the tops of every section
        // after it.
        for (int k = i + 1; k <= m_stack.count(); ++k)
            m_stack.layoutSection(k, SectionStack::Sizing::Estimate);
        m_stack.updateScrollRange(false);
        if (i == m_live) {
            placeLive();
            (void)m_stack.growSection(i, m_box->wrappedLineCount());
        }
        showView();
        return;
    }
    m_pane->update();
}

// ---- Structure ---------------------------------------------------------------------------------

bool NoteEditor::NewSection(int kind)
{
    if (!m_editable)
        return false;
    RefreshBox();
    int position = 0;
    // In insert mode the new section goes at the current, else clicked, position, clamped to
    // 1..count+1. The measurer's slot is inserted alongside, so layouts stay matched to section
    // numbers.
    if (m_insertMode && m_stack.count() > 0) {
        m_insertMode = false;
        position =
            std::min(std::max(1, m_current > 0 ? m_current : m_clicked), m_stack.count() + 1);
        m_measurer->insertSlot(position);
        m_stack.insertSection(position, kind);
        m_stack.updateScrollRange(true);
    } else {
        m_insertMode = false;
        position = m_stack.appendSection(kind);
        m_stack.updateScrollRange(false);
    }
    syncScrollBar();
    MarkModified();
    // A labelled section after the first opens its label for typing; other new sections open their
    // text.
    if (m_stack.at(position).kind == 0 && position > 1) {
        focusSection(position);
        editLabel(position); // the user types the label first
    } else {
        focusSection(position);
    }
    return true;
}

bool NoteEditor::CopySection()
{
    return NewSection(m_stack.copyKind(m_current));
}

bool NoteEditor::DeleteSection(bool ask)
{
    const int p = m_current > 0 ? m_current : m_clicked;
    // The last remaining section cannot be deleted.
    if (!m_editable || p < 1 || m_stack.count() <= 1)
        return false;
    if (ask && !confirmDeleteSection())
        return false;
    m_labelSection = 0;
    if (m_labelBox->hasFocus() || m_box->hasFocus())
        m_pane->setFocus(Qt::OtherFocusReason);
    m_labelBox->hide();
    clrShadow();
    (void)commitLive();
    m_box->hide();
    m_live = 0;
    const int next = m_stack.deleteSection(p);
    m_measurer->eraseSlot(p);
    showView();
    MarkModified();
    if (next > 0)
        focusSection(next);
    m_pane->update();
    return true;
}

bool NoteEditor::DoMoveSection(bool up)
{
    // The section to move is the current one, else the live one. A failed move beeps and returns
    // focus to the same section.
    const int p = m_current > 0 ? m_current : m_live;
    if (!m_editable || p < 1)
        return false;
    RefreshBox();
    if (!m_stack.moveSection(p, up)) {
        beep();
        focusSection(p);
        return false;
    }
    // The measurer's slots swap in step with the stack, and focus follows the section to its new
    // place.
    m_measurer->swapSlots(p, up ? p - 1 : p + 1);
    m_stack.updateScrollRange(true);
    syncScrollBar();
    MarkModified();
    focusSection(up ? p - 1 : p + 1);
    return true;
}

// ---- Spell check

std::string NoteEditor::sectionText(int section) const
{
    // Callers count sections from 0; the stack counts from 1.
    ++section;
    return section >= 1 && section <= m_stack.count() ? textOf(section) : std::string();
}

void NoteEditor::selectRange(int section, std::size_t start, std::size_t length)
{
    ++section;
    if (section < 1 || section > m_stack.count())
        return;
    focusSection(section);
    // The stored text breaks lines with CR LF, the box with LF: count in the box's terms.
    const std::string stored = textOf(section);
    // Converts a byte offset in stored text to a box position by converting the prefix. For
    // example, in "a\r\nb", offset 3 has the prefix "a\r\n", which becomes "a\n", position 2.
    const auto boxOffset = [&stored](std::size_t bytes) {
        return static_cast<int>(
            BoxTextFromStored(stored.substr(0, std::min(bytes, stored.size()))).size());
    };
    QTextCursor cursor = m_box->textCursor();
    cursor.setPosition(boxOffset(start));
    cursor.setPosition(boxOffset(start + length), QTextCursor::KeepAnchor);
    m_box->setTextCursor(cursor);
    // focusSection only scrolled to the section; this brings the selection itself into view.
    ensureCaretVisible();
}

void NoteEditor::replaceSectionText(int section, const std::string& text)
{
    // Converts the 0-based section and the stored text to the box's terms; setSectionText then
    // loads it as an edit.
    setSectionText(section + 1, BoxTextFromStored(text));
}

} // namespace norvo
