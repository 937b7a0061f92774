#include "SymbolCatalog.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr std::array<QStringView, SymbolCatalog::ownSymbolCount> catalogue{
    u"brand.gemini",
    u"brand.openai",
    u"1.circle.fill",
    u"airplane",
    u"app.connected.to.app.below.fill",
    u"arrow.clockwise",
    u"arrow.clockwise.circle",
    u"arrow.counterclockwise",
    u"arrow.down",
    u"arrow.down.app",
    u"arrow.down.circle",
    u"arrow.down.circle.fill",
    u"arrow.down.doc",
    u"arrow.forward",
    u"arrow.left",
    u"arrow.left.arrow.right",
    u"arrow.right",
    u"arrow.triangle.2.circlepath",
    u"arrow.triangle.branch",
    u"arrow.turn.down.right",
    u"arrow.up",
    u"arrow.up.arrow.down",
    u"arrow.up.circle",
    u"arrow.up.circle.fill",
    u"arrow.up.doc",
    u"arrow.up.right",
    u"arrow.up.right.square",
    u"arrow.uturn.backward",
    u"arrow.uturn.down",
    u"at",
    u"battery.25",
    u"battery.75percent",
    u"bell",
    u"bell.badge",
    u"bird",
    u"bolt",
    u"bolt.fill",
    u"bolt.horizontal",
    u"bolt.horizontal.circle",
    u"building.2",
    u"calendar",
    u"calendar.badge.clock",
    u"camera",
    u"camera.aperture",
    u"chair.lounge",
    u"character.cursor.ibeam",
    u"chart.bar",
    u"chart.bar.xaxis",
    u"chart.line.uptrend.xyaxis",
    u"chart.pie",
    u"chart.xyaxis.line",
    u"checklist",
    u"checkmark",
    u"checkmark.circle",
    u"checkmark.circle.fill",
    u"checkmark.icloud",
    u"checkmark.seal",
    u"checkmark.seal.fill",
    u"checkmark.shield",
    u"checkmark.shield.fill",
    u"chevron.backward",
    u"chevron.down",
    u"chevron.forward",
    u"chevron.left.forwardslash.chevron.right",
    u"chevron.right",
    u"chevron.up",
    u"chevron.up.chevron.down",
    u"circle",
    u"circle.dashed",
    u"circle.fill",
    u"clock",
    u"clock.arrow.circlepath",
    u"cloud",
    u"command",
    u"computermouse",
    u"creditcard",
    u"cup.and.saucer",
    u"cup.and.saucer.fill",
    u"display",
    u"doc.on.doc",
    u"doc.text",
    u"doc.text.magnifyingglass",
    u"drop.triangle",
    u"ellipsis",
    u"exclamationmark",
    u"exclamationmark.bubble",
    u"exclamationmark.circle",
    u"exclamationmark.icloud",
    u"exclamationmark.shield",
    u"exclamationmark.shield.fill",
    u"exclamationmark.triangle",
    u"exclamationmark.triangle.fill",
    u"externaldrive.connected.to.line.below",
    u"eye",
    u"eye.slash",
    u"face.dashed",
    u"face.smiling",
    u"fireworks",
    u"flame",
    u"gamecontroller",
    u"gauge.with.dots.needle.33percent",
    u"gauge.with.dots.needle.67percent",
    u"gearshape",
    u"gearshape.2",
    u"gift",
    u"globe",
    u"globe.europe.africa",
    u"hand.raised",
    u"hand.raised.circle.fill",
    u"hand.raised.fill",
    u"hare",
    u"headphones",
    u"headset",
    u"hifispeaker",
    u"hourglass",
    u"house",
    u"icloud",
    u"icloud.slash",
    u"info",
    u"info.circle",
    u"key",
    u"key.fill",
    u"keyboard",
    u"lightbulb",
    u"line.3.horizontal.decrease.circle",
    u"link",
    u"list.bullet.rectangle",
    u"location",
    u"location.fill",
    u"lock",
    u"lock.fill",
    u"lock.open",
    u"lock.open.fill",
    u"lock.rectangle",
    u"lock.shield",
    u"lock.trianglebadge.exclamationmark.fill",
    u"macwindow",
    u"viewfinder",
    u"magnifyingglass",
    u"mappin.and.ellipse",
    u"mappin.circle.fill",
    u"menubar.rectangle",
    u"message",
    u"minus",
    u"minus.circle",
    u"moon",
    u"moon.stars",
    u"network",
    u"nosign",
    u"paperclip",
    u"paperplane",
    u"pause.circle",
    u"pause.circle.fill",
    u"pencil",
    u"percent",
    u"person.badge.clock",
    u"person.badge.key",
    u"phone",
    u"phone.bubble",
    u"pill",
    u"play.circle",
    u"play.fill",
    u"plus",
    u"plus.circle",
    u"point.3.connected.trianglepath.dotted",
    u"point.topleft.down.to.point.bottomright.curvepath",
    u"power",
    u"powerplug",
    u"printer",
    u"qrcode",
    u"questionmark.app.dashed",
    u"questionmark.circle",
    u"questionmark.circle.fill",
    u"questionmark.square.dashed",
    u"radio",
    u"rectangle.and.hand.point.up.left",
    u"rectangle.portrait.and.arrow.right",
    u"return",
    u"scope",
    u"server.rack",
    u"shield",
    u"shield.fill",
    u"shield.lefthalf.filled",
    u"shield.bug",
    u"shield.slash",
    u"simcard",
    u"slider.horizontal.3",
    u"slider.horizontal.below.rectangle",
    u"sparkle",
    u"sparkles",
    u"speaker",
    u"speaker.slash",
    u"speedometer",
    u"square.and.arrow.down",
    u"square.and.arrow.up",
    u"square.grid.2x2",
    u"square.stack.3d.down.right",
    u"star",
    u"star.fill",
    u"stethoscope",
    u"stop.circle",
    u"stop.fill",
    u"storefront",
    u"target",
    u"terminal",
    u"terminal.fill",
    u"ticket",
    u"timer",
    u"trash",
    u"tv",
    u"tv.slash",
    u"video",
    u"video.badge.waveform",
    u"wand.and.stars",
    u"wave.3.right",
    u"waveform",
    u"waveform.path",
    u"waveform.path.ecg",
    u"xmark",
    u"xmark.circle",
    u"xmark.circle.fill",
    u"xmark.octagon",
    u"xmark.octagon.fill",
    u"xmark.seal.fill",
    u"arrow.up.to.line",
    u"browser",
    u"cable.connector",
    u"cpu",
    u"devices",
    u"drone",
    u"link.break",
    u"note.text",
    u"point.3.filled.connected.trianglepath.dotted",
    u"pulse",
    u"robot",
    u"switch.2",
    u"web.camera"};

struct Alias
{
    QStringView name;
    QStringView system;
};

// "shield.bug" is tested on its own first; the other rows are one dictionary.
constexpr Alias shieldBugAlias{u"shield.bug", u"shield"};
constexpr std::array<Alias, 6> aliases{{
    {u"browser", u"globe"},
    {u"devices", u"square.on.square"},
    {u"drone", u"airplane"},
    {u"link.break", u"link"},
    {u"pulse", u"waveform.path"},
    {u"robot", u"cpu"},
}};

// "ph_" or "sys_", the name with its dots as underscores, ".svg".
QString fileName(QStringView prefix, QStringView name)
{
    QString stem = name.toString();
    stem.replace(u'.', u'_');
    return prefix.toString() + stem + u".svg"_s;
}

} // namespace

SymbolCatalog::SymbolCatalog(QString folder)
    : m_folder(std::move(folder))
{
    // The own drawings ship together or not at all; one probe decides for the whole set.
    m_ownSymbolsAvailable = QFile::exists(m_folder + u'/' + fileName(u"ph_", u"xmark"));
    if (!m_ownSymbolsAvailable)
        return;
    m_ownSymbolAssets.reserve(ownSymbolCount);
    for (QStringView name : catalogue)
        m_ownSymbolAssets.insert(name.toString(), m_folder + u'/' + fileName(u"ph_", name));
}

const SymbolCatalog &SymbolCatalog::shipped()
{
    static const SymbolCatalog catalog(u":/qt/qml/Zoradur/Kit/symbols"_s);
    return catalog;
}

const std::array<QStringView, SymbolCatalog::ownSymbolCount> &SymbolCatalog::ownSymbolNames()
{
    return catalogue;
}

bool SymbolCatalog::isOwnSymbol(QStringView name)
{
    return std::find(catalogue.begin(), catalogue.end(), name) != catalogue.end();
}

QString SymbolCatalog::assetName(QStringView name)
{
    QString result = u"ph_"_s + name.toString();
    result.replace(u'.', u'_');
    return result;
}

QString SymbolCatalog::systemSymbolName(QStringView name)
{
    if (name == shieldBugAlias.name)
        return shieldBugAlias.system.toString();
    const auto alias = std::find_if(aliases.begin(), aliases.end(),
                                    [name](const Alias &row) { return row.name == name; });
    return (alias != aliases.end() ? alias->system : name).toString();
}

bool SymbolCatalog::hasSystemSymbol(QStringView name) const
{
    return !name.isEmpty() && QFile::exists(systemPath(name));
}

QString SymbolCatalog::systemPath(QStringView name) const
{
    return m_folder + u'/' + fileName(u"sys_", name);
}

QString SymbolCatalog::imagePath(QStringView name) const
{
    if (!m_ownSymbolAssets.isEmpty()) {
        if (const auto own = m_ownSymbolAssets.constFind(name.toString());
            own != m_ownSymbolAssets.constEnd())
            return *own;
    }
    const QString system = systemSymbolName(name);
    return hasSystemSymbol(system) ? systemPath(system) : QString();
}

std::optional<QString> SymbolCatalog::menuImagePath(QStringView name) const
{
    if (!m_ownSymbolAssets.isEmpty()) {
        if (const auto own = m_ownSymbolAssets.constFind(name.toString());
            own != m_ownSymbolAssets.constEnd()) {
            if (QFile::exists(*own))
                return *own;
            return std::nullopt;
        }
    }
    const QString system = systemSymbolName(name);
    if (!hasSystemSymbol(system))
        return std::nullopt;
    return systemPath(system);
}

QImage SymbolCatalog::render(const QString &path, QSize size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (path.isEmpty() || size.isEmpty())
        return image;
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return image;
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // The drawing's own colour is ignored: its coverage is filled with the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

} // namespace zoradur
