/*
 * Turns an icon name into its drawing by a lookup in one fixed table. The table is filled on the
 * first call and then shared by all callers, from C++ as well as from QML. Property type keys and
 * control names live side by side in it, so a caller needs no second lookup to tell them apart.
 */
#include "property_icons.h"

#include <QHash>

// The match is exact and depends on case: "checkCircle" finds its drawing, "checkcircle" finds
// none. The names are plain strings elsewhere too: statusChips() asks for "all", "checkCircle" and
// "circle", and the detail page puts "bed", "ruler", "euro" and "info" in its rows. The compiler
// does not connect those strings with this table, so an entry can only be renamed together with
// its users.
QString PropertyIcons::path(const QString &name)
{
    // A const local static is initialised once, even when threads race for the first call, and is
    // only read afterwards. Keys must be unique across both groups, since QHash keeps the later of
    // two equal keys and the earlier drawing would vanish without a message. In the paths, capital
    // letters take absolute positions and small ones take steps: "M7 10h10l-5 5z" starts at (7,
    // 10), goes right to (17, 10), then to (12, 15), and closes to a triangle that stays inside
    // the grid.
    static const QHash<QString, QString> paths{
        // Property types.
        {QStringLiteral("apartment"), QStringLiteral("M4 21V3h11v5h5v13zM6 19h3v-3h2v3h2V5H6zm9 0h3V10h-3zM8 7h1v2H8zm3 0h1v2h-1zM8 11h1v2H8zm3 0h1v2h-1z")},
        {QStringLiteral("house"), QStringLiteral("M12 3l9 8h-3v10h-5v-6h-2v6H6V11H3z")},
        {QStringLiteral("studio"), QStringLiteral("M6 3h12v18h2v2H4v-2h2zm2 2v16h8V5zm5 7h2v2h-2z")},
        {QStringLiteral("villa"), QStringLiteral("M2 12l7-6 7 6h-2v8H4v-8zm14-2l3-3 3 3h-1v10h-5zM7 14v6h4v-6z")},
        {QStringLiteral("duplex"), QStringLiteral("M1 13l5-5 5 5H9v7H3v-7zm10 0l6-6 6 6h-2v7h-8v-7zm5 2v5h2v-5z")},
        {QStringLiteral("loft"), QStringLiteral("M2 21V9l5 3V9l5 3V9l5 3V3h4v18zm4-5v2h2v-2zm5 0v2h2v-2zm5 0v2h2v-2z")},
        {QStringLiteral("penthouse"), QStringLiteral("M12 2l11 8-1.2 1.6L12 4.5 2.2 11.6 1 10zM5 12l7-5 7 5v9H5zm5 4v5h4v-5z")},
        {QStringLiteral("commercial"), QStringLiteral("M3 4h18l1 5a3 3 0 0 1-2 2.8V21H4v-9.2A3 3 0 0 1 2 9zm3 9v4h5v-4zm8 0v8h4v-8z")},
        {QStringLiteral("office"), QStringLiteral("M3 21V3h10v4h8v14zM5 19h6V5H5zm8 0h6V9h-6zM7 7h2v2H7zm0 4h2v2H7zm0 4h2v2H7zm8-4h2v2h-2zm0 4h2v2h-2z")},
        {QStringLiteral("warehouse"), QStringLiteral("M3 7l9-4 9 4v3H3zm1 4h16v10H4zm4 3v2h8v-2z")},
        {QStringLiteral("shop"), QStringLiteral("M5 8h14l1 14H4zm3 0a4 4 0 0 1 8 0h-2a2 2 0 0 0-4 0z")},
        {QStringLiteral("restaurant"), QStringLiteral("M7 2h2v7a2 2 0 0 1-1 1.7V22H6V10.7A2 2 0 0 1 5 9V2h1v6h1zm9 0c2 0 3 3 3 7h-2v13h-2V2z")},
        {QStringLiteral("hotel"), QStringLiteral("M2 6h2v8h7V8h8a3 3 0 0 1 3 3v9h-2v-3H4v3H2zm5 2a2 2 0 1 1 0 4 2 2 0 0 1 0-4z")},
        {QStringLiteral("land"), QStringLiteral("M14 6l8 12H2l6-8 4 5.3 1.4-1.8L11.2 10zM5 5a2 2 0 1 1 0 4 2 2 0 0 1 0-4z")},
        {QStringLiteral("parking"), QStringLiteral("M5 3h14v18H5zm4 3v12h2v-4h2a4 4 0 0 0 0-8zm2 2h2a2 2 0 0 1 0 4h-2z")},
        {QStringLiteral("garage"), QStringLiteral("M12 2l10 6v14h-3V11H5v11H2V8zM6 12h12v2H6zm0 3h12v2H6zm0 3h12v2H6z")},
        // Controls.
        {QStringLiteral("all"), QStringLiteral("M3 3h8v8H3zm10 0h8v8h-8zM3 13h8v8H3zm10 0h8v8h-8z")},
        {QStringLiteral("category"), QStringLiteral("M12 2l5 9H7zM3 13h8v8H3zm14.5 0a4 4 0 1 1 0 8 4 4 0 0 1 0-8z")},
        {QStringLiteral("checkCircle"), QStringLiteral("M12 2a10 10 0 1 1 0 20 10 10 0 0 1 0-20zm-1.5 13.5l7-7-1.4-1.4-5.6 5.6-2.6-2.6L6.5 11.5z")},
        {QStringLiteral("circle"), QStringLiteral("M12 2a10 10 0 1 1 0 20 10 10 0 0 1 0-20zm0 2a8 8 0 1 0 0 16 8 8 0 0 0 0-16z")},
        {QStringLiteral("check"), QStringLiteral("M9 16.2l-4.2-4.2-1.4 1.4L9 19 21 7l-1.4-1.4z")},
        {QStringLiteral("close"), QStringLiteral("M6.4 5L12 10.6 17.6 5 19 6.4 13.4 12 19 17.6 17.6 19 12 13.4 6.4 19 5 17.6 10.6 12 5 6.4z")},
        {QStringLiteral("dropDown"), QStringLiteral("M7 10h10l-5 5z")},
        {QStringLiteral("search"), QStringLiteral("M10 3a7 7 0 0 1 5.6 11.2l5.6 5.6-1.4 1.4-5.6-5.6A7 7 0 1 1 10 3zm0 2a5 5 0 1 0 0 10 5 5 0 0 0 0-10z")},
        {QStringLiteral("info"), QStringLiteral("M12 2a10 10 0 1 1 0 20 10 10 0 0 1 0-20zm-1 8v7h2v-7zm0-3v2h2V7z")},
        {QStringLiteral("add"), QStringLiteral("M11 5h2v6h6v2h-6v6h-2v-6H5v-2h6z")},
        {QStringLiteral("bed"), QStringLiteral("M2 5h2v8h7V8h8a3 3 0 0 1 3 3v8h-2v-3H4v3H2zm5 3a2 2 0 1 1 0 4 2 2 0 0 1 0-4z")},
        {QStringLiteral("ruler"), QStringLiteral("M2 8h20v8H2zm2 2v4h16v-4h-1v2h-2v-2h-2v2h-2v-2h-2v2H9v-2H7v2H5v-2z")},
        {QStringLiteral("person"), QStringLiteral("M12 3a4 4 0 1 1 0 8 4 4 0 0 1 0-8zm0 10c4.4 0 8 2 8 4.5V20H4v-2.5C4 15 7.6 13 12 13z")},
        {QStringLiteral("calendar"), QStringLiteral("M7 2h2v2h6V2h2v2h3v17H4V4h3zM6 9v10h12V9zm2 2h3v3H8z")},
        {QStringLiteral("homeOutline"), QStringLiteral("M12 3l9 8h-3v10H6V11H3zm0 2.7L8 9.3V19h8V9.3z")},
        {QStringLiteral("image"), QStringLiteral("M3 4h18v16H3zm2 2v9.6l4-4 3 3 2-2 5 5V6zm9 1.5a1.5 1.5 0 1 1 0 3 1.5 1.5 0 0 1 0-3z")},
        {QStringLiteral("addPhoto"), QStringLiteral("M3 6h4l2-2h5v2H9.8l-2 2H5v11h13v-7h2v9H3zm8 4a3.5 3.5 0 1 1 0 7 3.5 3.5 0 0 1 0-7zM18 2h2v2h2v2h-2v2h-2V6h-2V4h2z")},
        {QStringLiteral("euro"), QStringLiteral("M15 5a7 7 0 0 0-6.3 4H15v2H8.1a7 7 0 0 0 0 2H15v2H8.7A7 7 0 0 0 15 19a7 7 0 0 0 3-.7l.8 1.8A9 9 0 0 1 6.5 15H4v-2h2.1a9 9 0 0 1 0-2H4V9h2.5A9 9 0 0 1 18.8 3.9l-.8 1.8A7 7 0 0 0 15 5z")},
        {QStringLiteral("edit"), QStringLiteral("M3 17.2V21h3.8l11-11-3.8-3.8zM20.7 7a1 1 0 0 0 0-1.4l-2.3-2.3a1 1 0 0 0-1.4 0l-1.8 1.8 3.8 3.8z")},
        {QStringLiteral("delete"), QStringLiteral("M6 19a2 2 0 0 0 2 2h8a2 2 0 0 0 2-2V7H6zM19 4h-3.5l-1-1h-5l-1 1H5v2h14z")},
        {QStringLiteral("notes"), QStringLiteral("M4 4h16v16H4zm2 2v12h12V6zm2 2h8v2H8zm0 4h8v2H8zm0 4h5v2H8z")},
    };
    // value() gives a null string for an unknown name and adds nothing to the table. No error is
    // raised or logged, so a mistyped name shows up only as an icon without a drawing. The
    // returned string shares its data with the table until someone changes it; the change then
    // goes to a copy, and the table keeps its text.
    return paths.value(name);
}
