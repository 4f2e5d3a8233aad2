// The application's text fields as a screen reader reads them. Qt Quick drops the accessible name of a
// field while it hides its text (a password field), so that such a field is read without its label;
// this interface names every AppTextField by its `accessibleName` and reads its shown text (dots for
// a hidden one) through the text interface.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The field's echoMode is compared with this as a plain int. A field without that property also
// reads as 0 and so counts as showing its text.
constexpr int kNormalEcho = 0; // TextInput.Normal

// Keeps no copy of the field's state: each answer is read from the item's properties by name when
// it is asked for. The field can be destroyed before this object, so the methods test m_field
// before they use it.
class TextFieldAccessible : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    explicit TextFieldAccessible(QQuickItem *field) : m_field(field) {}

    bool isValid() const override { return m_field; }
    QObject *object() const override { return m_field; }
    QWindow *window() const override { return m_field ? m_field->window() : nullptr; }

    // Walks up the visual parents to the nearest one that has an interface, so purely visual items
    // in between are left out of the accessible tree.
    QAccessibleInterface *parent() const override
    {
        if (!m_field)
            return nullptr;
        QQuickWindow *window = m_field->window();
        for (QQuickItem *p = m_field->parentItem(); p; p = p->parentItem()) {
            // The content item is the root of the window's items and stands for the window itself,
            // so the window's interface is the answer there.
            if (window && p == window->contentItem())
                return QAccessible::queryAccessibleInterface(window);
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(p))
                return iface;
        }
        return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
    }
    // What the field holds that is accessible itself (its eye button).
    QList<QAccessibleInterface *> children() const
    {
        QList<QAccessibleInterface *> out;
        if (!m_field)
            return out;
        // Goes down only through items that have no interface. With field > row > button, where
        // the row has none, the button is collected; what lies inside the button is left to the
        // button. A std::function is used because the lambda has to call itself by name.
        const std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems()) {
                if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(child))
                    out << iface;
                else
                    collect(child);
            }
        };
        collect(m_field);
        return out;
    }
    // The list is collected anew on each call, and value() gives null for an index out of range
    // where at() would assert.
    QAccessibleInterface *child(int index) const override { return children().value(index); }
    int childCount() const override { return int(children().size()); }
    // Compares pointers only, so the const_cast changes nothing; the result is -1 for an interface
    // that is not among the children.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(children().indexOf(const_cast<QAccessibleInterface *>(child)));
    }
    // x and y are screen coordinates, as in rect(). The first child that contains the point wins.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (QAccessibleInterface *child : children())
            if (child->rect().contains(x, y))
                return child;
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!m_field)
            return {};
        switch (t) {
        case QAccessible::Name:
            return m_field->property("accessibleName").toString();
        case QAccessible::Description:
            return m_field->property("accessibleDescription").toString();
        // The value goes through shownText(), so a hidden text is read as its mask characters and
        // not as what was typed.
        case QAccessible::Value:
            return shownText();
        default:
            return {};
        }
    }
    // Deliberately empty: name, description and value are read from the field and cannot be set
    // through this interface.
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!m_field || !m_field->window() || !m_field->isVisible())
            return {};
        // Item to scene, then scene to screen: a field at (20, 40) in a window whose content
        // starts at (100, 200) on the screen is reported at (120, 240).
        const QPointF scene = m_field->mapToScene(QPointF(0, 0));
        return QRect(m_field->window()->mapToGlobal(scene.toPoint()), QSize(int(m_field->width()), int(m_field->height())));
    }
    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_field)
            return s;
        s.focusable = true;
        // A missing readOnly property reads as false, so the field counts as editable. readOnly is
        // derived from this flag, so the two can never agree.
        s.editable = !m_field->property("readOnly").toBool();
        s.readOnly = !s.editable;
        s.focused = m_field->hasActiveFocus();
        // Any mode other than normal counts as a password field, including the one that shows no
        // characters at all.
        s.passwordEdit = m_field->property("echoMode").toInt() != kNormalEcho;
        s.disabled = !m_field->isEnabled();
        // An item with opacity 0 still answers true to isVisible(), hence the second test.
        s.invisible = !m_field->isVisible() || qFuzzyIsNull(m_field->opacity());
        return s;
    }
    // The cast is needed because the text interface is the second base class and lies at another
    // address than this object; returning plain `this` as void* would hand out a wrong pointer.
    // Null means that the interface asked for is not offered.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface *>(this) : nullptr;
    }

    // ---- the text: what the field shows, dots for a hidden text ----
    QString shownText() const { return m_field ? m_field->property("displayText").toString() : QString(); }

    // The field has at most one selection, with index 0. The outputs are set first, so another
    // index or a destroyed field yields 0 and 0.
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (index == 0 && m_field) {
            *start = m_field->property("selectionStart").toInt();
            *end = m_field->property("selectionEnd").toInt();
        }
    }
    // Equal ends mean a bare cursor: 3 and 3 count as no selection, 3 and 7 as one.
    int selectionCount() const override
    {
        return m_field && m_field->property("selectionStart") != m_field->property("selectionEnd") ? 1 : 0;
    }
    // With a single selection to hold, adding one replaces the current one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // The field's methods are called by name through the meta-object, so this code needs no header
    // of the control's own class.
    void removeSelection(int) override
    {
        if (m_field)
            QMetaObject::invokeMethod(m_field, "deselect");
    }
    void setSelection(int, int start, int end) override
    {
        if (m_field)
            QMetaObject::invokeMethod(m_field, "select", Q_ARG(int, start), Q_ARG(int, end));
    }
    int cursorPosition() const override { return m_field ? m_field->property("cursorPosition").toInt() : 0; }
    void setCursorPosition(int position) override
    {
        if (m_field)
            m_field->setProperty("cursorPosition", position);
    }
    // The end is exclusive while mid() takes a length: text(2, 5) reads mid(2, 3), the characters
    // 2, 3 and 4.
    QString text(int start, int end) const override { return shownText().mid(start, end - start); }
    // Counts the shown text, so that the offsets agree with text(start, end).
    int characterCount() const override { return int(shownText().size()); }
    QRect characterRect(int offset) const override
    {
        if (!m_field || !m_field->window())
            return {};
        QRectF box;
        // The call is matched by name and argument types at run time; if it fails, box keeps its
        // empty size. The rectangle is in the field's own coordinates and is mapped to the screen
        // below.
        QMetaObject::invokeMethod(m_field, "positionToRectangle", Q_RETURN_ARG(QRectF, box), Q_ARG(int, offset));
        const QPointF scene = m_field->mapToScene(box.topLeft());
        return QRect(m_field->window()->mapToGlobal(scene.toPoint()), box.size().toSize());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        if (!m_field || !m_field->window())
            return -1;
        // The reverse of the mapping in characterRect(): screen to window, then window to field.
        const QPointF local = m_field->mapFromScene(m_field->window()->mapFromGlobal(point));
        // Stays -1, meaning no position, if the call below gives no result.
        int position = -1;
        QMetaObject::invokeMethod(m_field, "positionAt", Q_RETURN_ARG(int, position), Q_ARG(qreal, local.x()),
                                  Q_ARG(qreal, local.y()));
        return position;
    }
    void scrollToSubstring(int, int) override {}
    // No formatting is reported: the attributes are empty and so is the range, which starts and
    // ends at the offset.
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return {};
    }

private:
    // Not owned. QPointer turns null when the item is destroyed, which is what makes isValid()
    // false.
    QPointer<QQuickItem> m_field;
};

// The application's fields declare the name they are read by.
QAccessibleInterface *textFieldFactory(const QString &className, QObject *object)
{
    // Qt asks the factories for the object's class and then for each base class in turn. A QML
    // type built on TextField has a generated class name of its own and is caught here when the
    // walk reaches this base, before QQuickItem is tried.
    if (className != QLatin1String("QQuickTextField"))
        return nullptr;
    auto *item = qobject_cast<QQuickItem *>(object);
    // isValid() tests that the property exists, not that it holds text: a field with an empty name
    // is accepted, while a plain TextField gets null here and is left to the other factories.
    if (!item || !item->property("accessibleName").isValid())
        return nullptr;
    // Qt's accessibility cache takes ownership of the interface.
    return new TextFieldAccessible(item);
}

void installTextFieldFactory()
{
    QAccessible::installFactory(textFieldFactory);
}

} // namespace

// Runs the installation when the application object is constructed. Everything above has internal
// linkage, so this registration is the only way into it.
Q_COREAPP_STARTUP_FUNCTION(installTextFieldFactory)
