// Every list delegate of the application's views takes only roles its model declares: each
// `required property` of a delegate, and each `model.<role>` a delegate reads, is checked against
// the roles of the model its view is given, whether or not a list has rows in any test. So is every
// role a drop-down list names (textRole, valueRole, keyRole, disabledRole, detailRoles), reads of an
// entry in its functions (detailColor, detailIcon), and every field read of a typed value it holds
// (currentEntry). The views are read as text; a model that a screen's state gives is asked for its
// roles on a state made for the purpose.
#include "providers/provider_container.h"
#include "support/session_fixture.h"

#include <QAbstractItemModel>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

// One object of a QML file, as far as the check needs it.
struct Node {
    QString type;
    QString id;
    QString slot; // the property the object is the value of ("delegate", "model"), or ""
    QHash<QString, QString> bindings;
    QHash<QString, QString> propertyTypes;
    QStringList required;
    std::vector<std::unique_ptr<Node>> children;
    Node *parent = nullptr;
};

struct File {
    QString name; // the component's type name
    QString path;
    QString text;
    std::unique_ptr<Node> root;
    QHash<QString, Node *> ids;
};

// Reads the object structure of a QML file: objects, their id, one-line bindings, declared and
// required properties. Code blocks, strings and comments are stepped over.
class Reader {
public:
    explicit Reader(const QString &text) : m_text(text) {}

    std::unique_ptr<Node> read()
    {
        auto top = std::make_unique<Node>();
        std::vector<Frame> frames{{Frame::Object, top.get()}};
        QString statement;
        const int n = int(m_text.size());
        for (int i = 0; i < n; ++i) {
            const QChar c = m_text.at(i);
            if (c == QLatin1Char('/') && i + 1 < n && m_text.at(i + 1) == QLatin1Char('/')) {
                while (i < n && m_text.at(i) != QLatin1Char('\n'))
                    ++i;
                --i;
                continue;
            }
            if (c == QLatin1Char('/') && i + 1 < n && m_text.at(i + 1) == QLatin1Char('*')) {
                i = int(m_text.indexOf(QLatin1String("*/"), i + 2)) + 1;
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
                const int start = i;
                for (++i; i < n && m_text.at(i) != c; ++i)
                    if (m_text.at(i) == QLatin1Char('\\'))
                        ++i;
                statement += m_text.mid(start, i - start + 1);
                continue;
            }
            Frame &frame = frames.back();
            if (frame.kind != Frame::Code) {
                if (c == QLatin1Char('{')) {
                    static const QRegularExpression objectStart(QStringLiteral(
                        "^\\s*(?:(?:(?:readonly\\s+|default\\s+)*property\\s+([\\w<>.]+)\\s+)?([\\w.]+)\\s*:\\s*)?([A-Z][\\w]*(?:\\.[A-Z]\\w*)*)\\s*$"));
                    const auto m = objectStart.match(statement);
                    if (m.hasMatch()) {
                        auto node = std::make_unique<Node>();
                        node->type = m.captured(3);
                        node->slot = m.captured(2);
                        if (!m.captured(1).isEmpty())
                            frame.node->propertyTypes.insert(m.captured(2), m.captured(1));
                        node->parent = frame.node;
                        Node *raw = node.get();
                        frame.node->children.push_back(std::move(node));
                        frames.push_back({Frame::Object, raw});
                    } else {
                        frames.push_back({Frame::Code, frame.node, statement});
                    }
                    statement.clear();
                    continue;
                }
                if (c == QLatin1Char('[') && frame.kind == Frame::Object) {
                    static const QRegularExpression listStart(QStringLiteral("^\\s*[\\w.]+\\s*:\\s*$"));
                    if (listStart.match(statement).hasMatch()) {
                        frames.push_back({Frame::List, frame.node, statement, int(frame.node->children.size()), i});
                        statement.clear();
                        continue;
                    }
                }
                if (c == QLatin1Char('}') || (c == QLatin1Char(']') && frame.kind == Frame::List)) {
                    if (frame.kind == Frame::List) {
                        // A list of values, not of objects: a binding of its own.
                        if (int(frame.node->children.size()) == frame.childrenBefore)
                            finish(frame.node, frame.opening + m_text.mid(frame.start, i - frame.start + 1));
                    } else {
                        finish(frame.node, statement);
                    }
                    statement.clear();
                    frames.pop_back();
                    continue;
                }
                if (c == QLatin1Char('\n') || c == QLatin1Char(';') || (c == QLatin1Char(',') && frame.kind == Frame::List)) {
                    if (depthOf(statement) == 0) {
                        if (frame.kind == Frame::Object)
                            finish(frame.node, statement);
                        statement.clear();
                        continue;
                    }
                }
                statement += c;
                continue;
            }
            // In code: only the braces count.
            if (c == QLatin1Char('{'))
                frames.push_back({Frame::Code, frame.node});
            else if (c == QLatin1Char('}')) {
                const QString opened = frame.opening;
                frames.pop_back();
                statement.clear();
                Q_UNUSED(opened);
            }
        }
        if (top->children.empty())
            return nullptr;
        auto root = std::move(top->children.front());
        root->parent = nullptr;
        return root;
    }

private:
    struct Frame {
        enum Kind { Object, List, Code } kind;
        Node *node;
        QString opening;
        int childrenBefore = 0; // List: the objects of the node before it
        int start = 0;          // List: where its '[' is
    };

    static int depthOf(const QString &text)
    {
        int depth = 0;
        for (const QChar c : text) {
            if (c == QLatin1Char('(') || c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(')') || c == QLatin1Char(']'))
                --depth;
        }
        return depth;
    }

    static void finish(Node *node, const QString &statement)
    {
        const QString line = statement.trimmed();
        if (line.isEmpty())
            return;
        static const QRegularExpression requiredProperty(QStringLiteral("^required\\s+property\\s+([\\w<>.]+)\\s+(\\w+)$"));
        static const QRegularExpression property(
            QStringLiteral("^(?:readonly\\s+|default\\s+)*property\\s+([\\w<>.]+)\\s+(\\w+)\\s*(?::\\s*(.*))?$"));
        // A value may run over lines: a list written out in the view.
        static const QRegularExpression binding(QStringLiteral("^([\\w.]+)\\s*:\\s*(.+)$"), QRegularExpression::DotMatchesEverythingOption);
        if (const auto m = requiredProperty.match(line); m.hasMatch()) {
            node->required << m.captured(2);
            node->propertyTypes.insert(m.captured(2), m.captured(1));
        } else if (const auto m = property.match(line); m.hasMatch()) {
            node->propertyTypes.insert(m.captured(2), m.captured(1));
            if (!m.captured(3).isEmpty())
                node->bindings.insert(m.captured(2), m.captured(3).trimmed());
        } else if (const auto m = binding.match(line); m.hasMatch()) {
            if (m.captured(1) == QLatin1String("id"))
                node->id = m.captured(2).trimmed();
            else
                node->bindings.insert(m.captured(1), m.captured(2).trimmed());
        }
    }

    QString m_text;
};

void collectIds(Node *node, QHash<QString, Node *> &ids)
{
    if (!node->id.isEmpty())
        ids.insert(node->id, node);
    for (const auto &child : node->children)
        collectIds(child.get(), ids);
}

// What a model expression stands for.
struct Roles {
    enum Kind { Named, Plain, Unknown } kind = Unknown;
    QSet<QString> names; // with Named
    QString from;        // where they come from, for the failure text; why, with Unknown
    bool value = false;  // Named: the fields of a typed value (a gadget), not a model's roles
};

class Views {
public:
    Views()
    {
        m_container = std::make_unique<ProviderContainer>();
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_container->attachTo(m_engine.get());
        QDirIterator it(QStringLiteral(ZELVO_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            File parsed;
            parsed.path = path;
            parsed.name = QFileInfo(path).baseName();
            parsed.text = QString::fromUtf8(file.readAll());
            parsed.root = Reader(parsed.text).read();
            if (!parsed.root)
                continue;
            collectIds(parsed.root.get(), parsed.ids);
            m_files.emplace(parsed.name, std::move(parsed));
        }
    }

    ~Views()
    {
        m_states.clear();
        m_engine.reset();
    }

    std::map<QString, File> &files() { return m_files; }

    // The roles of the model `expression` gives in `file` at `node`.
    Roles rolesOf(const File &file, const Node *node, const QString &expression, int depth = 0)
    {
        QString expr = expression.trimmed();
        if (depth > 8)
            return {Roles::Unknown, {}, QStringLiteral("too deep: ") + expr};
        static const QRegularExpression ternary(QStringLiteral("^[^?]+\\?(.+):(.+)$"));
        if (const auto m = ternary.match(expr); m.hasMatch()) {
            // Either side; a null side shows nothing.
            Roles joined{Roles::Plain, {}, {}};
            for (const QString &side : {m.captured(1), m.captured(2)}) {
                const QString s = side.trimmed();
                if (s == QLatin1String("null") || s == QLatin1String("[]"))
                    continue;
                Roles r = rolesOf(file, node, s, depth + 1);
                if (r.kind == Roles::Unknown)
                    return r;
                if (r.kind == Roles::Named) {
                    if (joined.kind == Roles::Named)
                        joined.names.intersect(r.names);
                    else
                        joined.names = r.names;
                    joined.kind = Roles::Named;
                    joined.from += r.from + QLatin1Char(' ');
                }
            }
            return joined;
        }
        static const QRegularExpression plain(
            QStringLiteral("^(\\d+|\\[.*\\]|null|.*\\|\\|\\s*\\[\\]|.*\\.(length|count))$"), QRegularExpression::DotMatchesEverythingOption);
        if (plain.match(expr).hasMatch())
            return {Roles::Plain, {}, expr};
        static const QRegularExpression call(QStringLiteral("^([A-Z]\\w*)\\.(\\w+)\\(.*\\)$"));
        if (const auto m = call.match(expr); m.hasMatch() && !file.ids.contains(m.captured(1)))
            return singletonCall(m.captured(1), m.captured(2));
        static const QRegularExpression path(QStringLiteral("^[A-Za-z_]\\w*(\\.[A-Za-z_]\\w*)*$"));
        if (!path.match(expr).hasMatch())
            return {Roles::Unknown, {}, QStringLiteral("cannot read \"%1\" in %2").arg(expr, file.name)};
        const QStringList parts = expr.split(QLatin1Char('.'));
        // The first part: an id of the file, else a property of an enclosing object.
        const Node *start = file.ids.value(parts.first());
        if (!start) {
            for (const Node *at = node; at; at = at->parent)
                if (at->propertyTypes.contains(parts.first()) || at->bindings.contains(parts.first())) {
                    return member(file, at, parts, 0, depth);
                }
            return {Roles::Unknown, {}, QStringLiteral("no \"%1\" in %2").arg(parts.first(), file.name)};
        }
        if (parts.size() == 1)
            return objectRoles(file, start);
        return member(file, start, parts, 1, depth);
    }

    // The object (in file) that `parts[at..]` names, starting from `node`.
    Roles member(const File &file, const Node *node, const QStringList &parts, int at, int depth)
    {
        const QString name = parts.at(at);
        const bool last = at == parts.size() - 1;
        for (const auto &child : node->children) {
            if (child->slot != name)
                continue;
            if (last)
                return objectRoles(file, child.get());
            return member(file, child.get(), parts, at + 1, depth);
        }
        static const QSet<QString> scalars{QStringLiteral("int"), QStringLiteral("real"), QStringLiteral("double"),
                                           QStringLiteral("bool"), QStringLiteral("string")};
        if (last && scalars.contains(node->propertyTypes.value(name)))
            return {Roles::Plain, {}, node->propertyTypes.value(name)};
        if (node->propertyTypes.contains(name) && !node->parent) {
            // A property of a component's root: what each user of the component gives it, else
            // its own value.
            Roles given = fromUsers(file, parts.mid(at), depth);
            if (given.kind != Roles::Unknown || !node->bindings.contains(name))
                return given;
        }
        if (node->bindings.contains(name)) {
            const QString expr = node->bindings.value(name);
            if (last)
                return rolesOf(file, node, expr, depth + 1);
            return rolesOf(file, node, expr + QLatin1Char('.') + parts.mid(at + 1).join(QLatin1Char('.')), depth + 1);
        }
        if (node->propertyTypes.contains(name) && node->parent) {
            return {Roles::Unknown, {}, QStringLiteral("\"%1\" of %2 in %3 is not given").arg(name, node->type, file.name)};
        }
        // A C++ object of the module.
        QObject *object = stateOf(node->type);
        if (!object)
            return {Roles::Unknown, {}, QStringLiteral("%1 has no \"%2\" (%3)").arg(node->type, name, file.name)};
        return cppMember(object, node->type, parts, at);
    }

    // Each part a property of the object or value (a gadget) the part before it gives.
    Roles cppMember(QObject *object, const QString &type, const QStringList &parts, int at)
    {
        QVariant value;
        QVariant gadget; // when the part before gave a value, not an object
        for (int i = at; i < parts.size(); ++i) {
            const QMetaObject *meta = gadget.isValid() ? gadget.metaType().metaObject() : object->metaObject();
            const int index = meta->indexOfProperty(parts.at(i).toLatin1().constData());
            if (index < 0)
                return {Roles::Unknown, {}, QStringLiteral("%1 has no property \"%2\"").arg(type, parts.mid(at, i - at + 1).join(QLatin1Char('.')))};
            value = gadget.isValid() ? meta->property(index).readOnGadget(gadget.constData()) : meta->property(index).read(object);
            if (i < parts.size() - 1) {
                gadget = QVariant();
                if (value.metaType().flags() & QMetaType::IsGadget)
                    gadget = value;
                else if (!(object = value.value<QObject *>()))
                    return {Roles::Unknown, {}, QStringLiteral("%1.%2 is null").arg(type, parts.at(i))};
            }
        }
        if (auto *model = qobject_cast<QAbstractItemModel *>(value.value<QObject *>())) {
            Roles roles{Roles::Named, {}, type + QLatin1Char('.') + parts.mid(at).join(QLatin1Char('.'))};
            for (const QByteArray &role : model->roleNames())
                roles.names.insert(QString::fromUtf8(role));
            return roles;
        }
        if (const QMetaObject *meta = value.metaType().metaObject(); meta && (value.metaType().flags() & QMetaType::IsGadget)) {
            Roles fields{Roles::Named, {}, type + QLatin1Char('.') + parts.mid(at).join(QLatin1Char('.')) + QStringLiteral(" (a value)"), true};
            for (int i = 0; i < meta->propertyCount(); ++i)
                fields.names.insert(QString::fromLatin1(meta->property(i).name()));
            return fields;
        }
        return {Roles::Plain, {}, type};
    }

    // What an object given as a model is: a ListModel, or a C++ model of the module.
    Roles objectRoles(const File &file, const Node *node)
    {
        if (node->type == QLatin1String("ListModel")) {
            // Its elements' properties; a ListModel filled from code is not known.
            Roles roles{Roles::Named, {}, QStringLiteral("ListModel in ") + file.name};
            for (const auto &element : node->children)
                for (auto it = element->bindings.cbegin(); it != element->bindings.cend(); ++it)
                    roles.names.insert(it.key());
            if (roles.names.isEmpty())
                return {Roles::Unknown, {}, QStringLiteral("a ListModel without elements in ") + file.name};
            return roles;
        }
        if (QObject *object = stateOf(node->type))
            if (auto *model = qobject_cast<QAbstractItemModel *>(object))
                return namedRoles(model, node->type);
        return {Roles::Unknown, {}, QStringLiteral("an object %1 in %2").arg(node->type, file.name)};
    }

    static Roles namedRoles(const QAbstractItemModel *model, const QString &from)
    {
        Roles roles{Roles::Named, {}, from};
        for (const QByteArray &role : model->roleNames())
            roles.names.insert(QString::fromUtf8(role));
        return roles;
    }

    // A model that a singleton of the module makes (MaterialIcons.keycapLines(text)), made for
    // an empty text: its roles do not depend on it.
    Roles singletonCall(const QString &singleton, const QString &method)
    {
        QQmlComponent component(m_engine.get());
        component.setData(QStringLiteral("import QtQml\nimport Zelvo512\nQtObject { property var made: %1.%2(\"\") }\n")
                              .arg(singleton, method)
                              .toUtf8(),
                          QUrl());
        std::unique_ptr<QObject> holder(component.create());
        auto *model = holder ? qobject_cast<QAbstractItemModel *>(holder->property("made").value<QObject *>()) : nullptr;
        if (!model)
            return {Roles::Unknown, {}, QStringLiteral("%1.%2() gives no model").arg(singleton, method)};
        return namedRoles(model, singleton + QLatin1Char('.') + method);
    }

    // Every use of the component `file` with `parts.first()` given: the roles that all of them
    // have. A component nobody gives it to is unknown.
    Roles fromUsers(const File &file, const QStringList &parts, int depth)
    {
        Roles joined{Roles::Unknown, {}, QStringLiteral("nobody gives %1.%2").arg(file.name, parts.first())};
        bool any = false;
        for (auto &[name, user] : m_files) {
            std::vector<const Node *> uses;
            findType(user.root.get(), file.name, uses);
            for (const Node *use : uses) {
                const Node *given = nullptr;
                for (const auto &child : use->children)
                    if (child->slot == parts.first())
                        given = child.get();
                if (!use->bindings.contains(parts.first()) && !given)
                    continue;
                Roles r;
                if (given) {
                    r = parts.size() > 1 ? member(user, given, parts, 1, depth + 1) : objectRoles(user, given);
                } else {
                    QString expr = use->bindings.value(parts.first());
                    if (parts.size() > 1)
                        expr += QLatin1Char('.') + parts.mid(1).join(QLatin1Char('.'));
                    r = rolesOf(user, use->parent ? use->parent : use, expr, depth + 1);
                }
                if (r.kind == Roles::Unknown)
                    return r;
                if (!any || joined.kind != Roles::Named) {
                    joined = r;
                } else if (r.kind == Roles::Named) {
                    joined.names.intersect(r.names);
                    joined.from += QLatin1Char(' ') + r.from;
                }
                any = true;
            }
        }
        return joined;
    }

    static void findType(const Node *node, const QString &type, std::vector<const Node *> &out)
    {
        if (node->type == type)
            out.push_back(node);
        for (const auto &child : node->children)
            findType(child.get(), type, out);
    }

    // An instance of the module's C++ type `type`, made once; null for a QML type or a type
    // that is not a plain object.
    QObject *stateOf(const QString &type)
    {
        if (m_files.count(type))
            return nullptr;
        if (auto found = m_states.find(type); found != m_states.end())
            return found->second.get();
        QQmlComponent component(m_engine.get());
        component.setData(QStringLiteral("import Zelvo512\n%1 {}\n").arg(type).toUtf8(), QUrl());
        std::unique_ptr<QObject> object;
        try {
            object.reset(component.isError() ? nullptr : component.create());
        } catch (const std::exception &e) {
            qWarning("%s cannot be made: %s", qPrintable(type), e.what());
        }
        QObject *raw = object.get();
        m_states.emplace(type, std::move(object));
        return raw;
    }

private:
    // The states start signed out, over a store of their own.
    SessionFixture m_session;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QQmlEngine> m_engine;
    std::map<QString, File> m_files;
    std::map<QString, std::unique_ptr<QObject>> m_states;
};

const QSet<QString> kViewTypes{QStringLiteral("ListView"), QStringLiteral("GridView"), QStringLiteral("Repeater"),
                               QStringLiteral("Instantiator"), QStringLiteral("PathView")};

// A list's delegate: its `delegate` object, the component its `delegate` names, or (Repeater,
// Instantiator) its first object child.
const Node *delegateOf(const File &file, const Node *view)
{
    const Node *delegate = nullptr;
    for (const auto &child : view->children)
        if (child->slot == QLatin1String("delegate"))
            delegate = child.get();
    if (!delegate && view->bindings.contains(QStringLiteral("delegate")))
        delegate = file.ids.value(view->bindings.value(QStringLiteral("delegate")));
    if (!delegate && (view->type == QLatin1String("Repeater") || view->type == QLatin1String("Instantiator")))
        for (const auto &child : view->children)
            if (child->slot.isEmpty()) {
                delegate = child.get();
                break;
            }
    if (delegate && delegate->type == QLatin1String("Component") && !delegate->children.empty())
        delegate = delegate->children.front().get();
    return delegate;
}

// What the delegate requires: its own declarations and those of the components it is made of.
QStringList requiredOf(Views &views, const Node *delegate)
{
    QStringList required = delegate->required;
    QString type = delegate->type;
    for (int guard = 0; guard < 8; ++guard) {
        auto found = views.files().find(type);
        if (found == views.files().end())
            break;
        required += found->second.root->required;
        type = found->second.root->type;
    }
    return required;
}

struct Check {
    QString where;
    QString model;
    QStringList required;
    Roles roles;
};

// A delegate handed whole to one of its components (`card: cardItem`): the fields the component
// reads of it (`card.tenantName`) are the delegate's to declare.
struct WholeDelegate {
    QString where;
    QString component;
    QString property;
    QStringList declared;
    QStringList read;
};

// The names `text` reads of its `property`: `property.name` or `<rootId>.property.name`, and not
// another object's property of that name (`Theme.current.card.color`).
QStringList readsOf(QString text, const QString &property, const QString &rootId)
{
    static const QRegularExpression comment(QStringLiteral("//[^\n]*"));
    text.remove(comment);
    const QRegularExpression read(QStringLiteral("(?<![\\w.])(?:(\\w+)\\.)?%1\\.(\\w+)").arg(property));
    QStringList names;
    for (auto it = read.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if ((m.captured(1).isEmpty() || m.captured(1) == rootId) && !names.contains(m.captured(2)))
            names << m.captured(2);
    }
    return names;
}

void collectWholeDelegates(Views &views, const QString &where, const Node *delegate, const Node *node,
                           const QStringList &declared, std::vector<WholeDelegate> &out)
{
    for (const auto &child : node->children) {
        const auto component = views.files().find(child->type);
        if (component != views.files().end())
            for (auto it = child->bindings.cbegin(); it != child->bindings.cend(); ++it) {
                if (it.value().trimmed() != delegate->id)
                    continue;
                QFile source(component->second.path);
                if (!source.open(QIODevice::ReadOnly))
                    continue;
                out.push_back({where, child->type, it.key(), declared,
                               readsOf(QString::fromUtf8(source.readAll()), it.key(), component->second.root->id)});
            }
        collectWholeDelegates(views, where, delegate, child.get(), declared, out);
    }
}

// The roles a delegate that takes `model` reads through it (`model.text`), in its one-line bindings
// and those of the objects in it.
void collectModelReads(const Node *node, const QString &rootId, QStringList &out)
{
    for (const QString &binding : node->bindings)
        for (const QString &name : readsOf(binding, QStringLiteral("model"), rootId))
            if (!out.contains(name))
                out << name;
    for (const auto &child : node->children)
        if (child->slot != QLatin1String("delegate"))
            collectModelReads(child.get(), rootId, out);
}

void collectChecks(Views &views, const File &file, const Node *node, std::vector<Check> &out,
                   std::vector<WholeDelegate> &whole)
{
    bool hasDelegate = node->bindings.contains(QStringLiteral("delegate"));
    for (const auto &child : node->children)
        hasDelegate = hasDelegate || child->slot == QLatin1String("delegate");
    // A view of Qt's, or one of the application's that takes a model and a delegate (a carousel).
    if (kViewTypes.contains(node->type) || hasDelegate) {
        const Node *delegate = delegateOf(file, node);
        if (delegate) {
            QStringList required = requiredOf(views, delegate);
            if (required.contains(QStringLiteral("model")))
                collectModelReads(delegate, delegate->id, required);
            Check check{file.name + QStringLiteral(": ") + node->type +
                            (node->id.isEmpty() && node->bindings.value(QStringLiteral("objectName")).isEmpty()
                                 ? QString()
                                 : QLatin1Char(' ') + (node->id.isEmpty() ? node->bindings.value(QStringLiteral("objectName")) : node->id)),
                        node->bindings.value(QStringLiteral("model")), required, {}};
            const Node *inlineModel = nullptr;
            for (const auto &child : node->children)
                if (child->slot == QLatin1String("model"))
                    inlineModel = child.get();
            if (inlineModel) {
                check.roles = views.objectRoles(file, inlineModel);
                check.model = inlineModel->type;
            } else if (!check.model.isEmpty()) {
                check.roles = views.rolesOf(file, node, check.model);
            }
            if (!required.isEmpty() && !check.model.isEmpty())
                out.push_back(check);
            if (!delegate->id.isEmpty())
                collectWholeDelegates(views, check.where, delegate, delegate,
                                      QStringList(delegate->propertyTypes.keyBegin(), delegate->propertyTypes.keyEnd()), whole);
        }
    }
    for (const auto &child : node->children)
        collectChecks(views, file, child.get(), out, whole);
}

// Whether `type` is a ComboBox, or a component made of one (AppComboBox).
bool isComboBox(Views &views, QString type)
{
    for (int guard = 0; guard < 8; ++guard) {
        if (type == QLatin1String("ComboBox"))
            return true;
        const auto found = views.files().find(type);
        if (found == views.files().end())
            return false;
        type = found->second.root->type;
    }
    return false;
}

// A drop-down list: the roles of its options' model, and the names it reads of an entry, each with
// the binding that reads it.
struct ComboCheck {
    QString where;
    QString model;
    Roles roles;
    std::vector<std::pair<QString, QString>> names; // (role, "textRole")
    QStringList unread;                             // bindings whose names the check cannot read
    // A typed value the box holds (currentEntry), its fields and the fields read of it.
    struct Held {
        QString property;
        Roles fields;
        QStringList read;
    };
    std::vector<Held> held;
};

void collectComboChecks(Views &views, const File &file, const Node *node, std::vector<ComboCheck> &out)
{
    if (isComboBox(views, node->type) && node->bindings.contains(QStringLiteral("model"))) {
        const QString model = node->bindings.value(QStringLiteral("model"));
        ComboCheck check{file.name + QStringLiteral(": ") + node->type + QLatin1Char(' ')
                             + (node->id.isEmpty() ? node->bindings.value(QStringLiteral("objectName")) : node->id),
                         model, views.rolesOf(file, node, model), {}, {}, {}};
        static const QRegularExpression text(QStringLiteral("^\"(\\w*)\"$"));
        for (const char *role : {"textRole", "valueRole", "keyRole", "disabledRole"}) {
            const QString binding = QString::fromLatin1(role);
            if (!node->bindings.contains(binding))
                continue;
            const auto m = text.match(node->bindings.value(binding));
            if (!m.hasMatch())
                check.unread << binding;
            else if (!m.captured(1).isEmpty())
                check.names.emplace_back(m.captured(1), binding);
        }
        if (const QString list = node->bindings.value(QStringLiteral("detailRoles")); !list.isEmpty()) {
            static const QRegularExpression texts(QStringLiteral("^\\[\\s*(\"\\w+\"\\s*,?\\s*)*\\]$"));
            static const QRegularExpression one(QStringLiteral("\"(\\w+)\""));
            if (!texts.match(list).hasMatch())
                check.unread << QStringLiteral("detailRoles");
            for (auto it = one.globalMatch(list); it.hasNext();)
                check.names.emplace_back(it.next().captured(1), QStringLiteral("detailRoles"));
        }
        // (entry, role) => …: what the function reads of its entry.
        static const QRegularExpression arrow(QStringLiteral("^(?:\\(\\s*(\\w+)[^)]*\\)|(\\w+))\\s*=>(.*)$"),
                                              QRegularExpression::DotMatchesEverythingOption);
        for (const char *function : {"detailColor", "detailIcon"}) {
            const QString binding = QString::fromLatin1(function);
            if (!node->bindings.contains(binding))
                continue;
            const auto m = arrow.match(node->bindings.value(binding));
            if (!m.hasMatch()) {
                check.unread << binding;
                continue;
            }
            const QString entry = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
            for (const QString &name : readsOf(m.captured(3), entry, QString()))
                check.names.emplace_back(name, binding);
        }
        // A property of the box whose value is typed: the fields the file reads of it.
        for (auto it = node->propertyTypes.cbegin(); it != node->propertyTypes.cend(); ++it) {
            if (!node->bindings.contains(it.key()))
                continue;
            Roles fields = views.rolesOf(file, node, node->bindings.value(it.key()));
            if (fields.kind == Roles::Named && fields.value)
                check.held.push_back({it.key(), fields, readsOf(file.text, it.key(), node->id)});
        }
        out.push_back(check);
    }
    for (const auto &child : node->children)
        collectComboChecks(views, file, child.get(), out);
}

} // namespace

class TestDelegateRoles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_views = std::make_unique<Views>();
        QVERIFY2(m_views->files().size() > 20, "the views were not found");
        for (auto &[name, file] : m_views->files())
            collectChecks(*m_views, file, file.root.get(), m_checks, m_whole);
        for (auto &[name, file] : m_views->files())
            collectComboChecks(*m_views, file, file.root.get(), m_combos);
        // The lease box of the payment form names its entries' roles in its functions, and reads
        // the chosen lease it holds.
        QVERIFY2(std::any_of(m_combos.begin(), m_combos.end(),
                             [](const ComboCheck &c) {
                                 return c.where.startsWith(QLatin1String("AddEditPaymentPage: AppComboBox contractBox"))
                                     && std::count_if(c.names.begin(), c.names.end(),
                                                      [](const auto &n) { return n.first == QLatin1String("statusKind"); })
                                     && c.held.size() == 1 && !c.held.front().read.isEmpty();
                             }),
                 "the payment form's lease box was not read");
        // The payments list hands its rows whole to the paid and unpaid cards.
        QVERIFY2(std::any_of(m_whole.begin(), m_whole.end(),
                             [](const WholeDelegate &w) {
                                 return w.component == QLatin1String("PaymentPaidCard") && w.read.contains(QStringLiteral("tenantName"));
                             }),
                 "the payment cards' reads of their row were not found");
    }

    void everyRequiredPropertyIsARole_data()
    {
        QTest::addColumn<int>("check");
        for (int i = 0; i < int(m_checks.size()); ++i)
            QTest::newRow(qPrintable(m_checks[size_t(i)].where + QStringLiteral(" #") + QString::number(i))) << i;
    }

    // A delegate's required property that its model has no role of is never given: the delegate
    // is not made, and its row shows nothing.
    void everyRequiredPropertyIsARole()
    {
        QFETCH(int, check);
        const Check &c = m_checks[size_t(check)];
        QVERIFY2(c.roles.kind != Roles::Unknown,
                 qPrintable(QStringLiteral("the roles of \"%1\" are not known: %2").arg(c.model, c.roles.from)));
        if (c.roles.kind == Roles::Plain || c.roles.value) {
            // A list of values or a number: its delegates take index and modelData.
            static const QSet<QString> plain{QStringLiteral("index"), QStringLiteral("modelData"), QStringLiteral("model")};
            QStringList other;
            for (const QString &name : c.required)
                if (!plain.contains(name))
                    other << name;
            QVERIFY2(other.isEmpty(), qPrintable(QStringLiteral("%1 (model %2: a list of values) takes %3")
                                                     .arg(c.where, c.model, other.join(QLatin1Char(',')))));
            return;
        }
        static const QSet<QString> given{QStringLiteral("index"), QStringLiteral("model")};
        QStringList missing;
        for (const QString &name : c.required)
            if (!given.contains(name) && !c.roles.names.contains(name))
                missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 (model %2, roles of %3: %4) has no role %5")
                                                   .arg(c.where, c.model, c.roles.from,
                                                        QStringList(c.roles.names.begin(), c.roles.names.end()).join(QLatin1Char(',')),
                                                        missing.join(QLatin1Char(',')))));
    }

    void everyFieldReadOfAWholeDelegateIsDeclared_data()
    {
        QTest::addColumn<int>("use");
        for (int i = 0; i < int(m_whole.size()); ++i)
            QTest::newRow(qPrintable(m_whole[size_t(i)].where + QStringLiteral(": ") + m_whole[size_t(i)].component)) << i;
    }

    // A field a component reads of the delegate it is given, and that the delegate does not
    // declare, is undefined: the card shows an empty text or a fallback.
    void everyFieldReadOfAWholeDelegateIsDeclared()
    {
        QFETCH(int, use);
        const WholeDelegate &w = m_whole[size_t(use)];
        QStringList missing;
        for (const QString &name : w.read)
            if (!w.declared.contains(name))
                missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 reads %2.%3, which the delegate of %4 does not declare")
                                                   .arg(w.component, w.property, missing.join(QLatin1Char(',')), w.where)));
    }

    void everyNameADropDownReadsIsARole_data()
    {
        QTest::addColumn<int>("combo");
        for (int i = 0; i < int(m_combos.size()); ++i)
            QTest::newRow(qPrintable(m_combos[size_t(i)].where + QStringLiteral(" #") + QString::number(i))) << i;
    }

    // A role a drop-down list names that its options do not have reads as nothing: an entry
    // without its text, a box whose value is undefined, a detail line or a disabled state never
    // shown. So does a field of the entry it holds that the entry's type does not declare.
    void everyNameADropDownReadsIsARole()
    {
        QFETCH(int, combo);
        const ComboCheck &c = m_combos[size_t(combo)];
        QVERIFY2(c.unread.isEmpty(), qPrintable(QStringLiteral("%1: %2 not a text the check can read")
                                                    .arg(c.where, c.unread.join(QLatin1Char(',')))));
        QVERIFY2(c.roles.kind != Roles::Unknown,
                 qPrintable(QStringLiteral("the roles of \"%1\" are not known: %2").arg(c.model, c.roles.from)));
        QStringList missing;
        if (c.roles.kind == Roles::Plain || c.roles.value) {
            // A list of plain values: an entry is its value, it has no roles to name.
            for (const auto &[name, binding] : c.names)
                missing << binding + QLatin1Char(' ') + name;
            QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 (model %2: a list of values) names %3")
                                                       .arg(c.where, c.model, missing.join(QLatin1Char(',')))));
        }
        for (const auto &[name, binding] : c.names)
            if (!c.roles.names.contains(name))
                missing << binding + QLatin1Char(' ') + name;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 (model %2, roles of %3: %4) has no role %5")
                                                   .arg(c.where, c.model, c.roles.from,
                                                        QStringList(c.roles.names.begin(), c.roles.names.end()).join(QLatin1Char(',')),
                                                        missing.join(QLatin1Char(',')))));
        for (const ComboCheck::Held &held : c.held) {
            for (const QString &name : held.read)
                if (!held.fields.names.contains(name))
                    missing << name;
            QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 reads %2.%3, which %4 does not have")
                                                       .arg(c.where, held.property, missing.join(QLatin1Char(',')), held.fields.from)));
        }
    }

    void cleanupTestCase() { m_views.reset(); }

private:
    std::unique_ptr<Views> m_views;
    std::vector<ComboCheck> m_combos;
    std::vector<Check> m_checks;
    std::vector<WholeDelegate> m_whole;
};

QTEST_MAIN(TestDelegateRoles)
#include "tst_delegate_roles.moc"
