#include "inventory/resumen/pestana_maquinas.h"

#include "core/listas.h"
#include "core/textos.h"
#include "inventory/reglas/resumen.h"
#include "inventory/resumen/pintura.h"
#include "ui/cartas.h"
#include "ui/lista.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

#include <QAbstractItemModel>
#include <optional>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int kRolLineas = Qt::UserRole + 1;
constexpr int kPieLista = 84;
constexpr int kRolFoto = Qt::UserRole + 2;

// A decoded photo kept while the machine's first photo is the same.
struct FotoGuardada {
    // The source photo is kept beside the picture to tell whether it has changed. A photo that
    // cannot be decoded is stored with a null picture, so it is not tried again on each refresh.
    Foto foto;
    QPixmap imagen;
};

// A section as the view shows it: the index's group at the version it was taken.
struct SeccionVista {
    QString clave;
    double total = 0;
    std::uint64_t version = 0;
    ListaMovimientos filas;  // in list order
    std::optional<FotoGuardada> foto;
};

}  // namespace

// Sections at the top, their stock outs under them; changed by rows from the index of stock outs
// by machine, so that what is open and where the list is scrolled stay.
class ModeloPorMaquina : public ui::PorFilas<QAbstractItemModel> {
public:
    using ui::PorFilas<QAbstractItemModel>::PorFilas;

    // Takes the index's sections: only those that changed since the last time, when the index
    // can tell which.
    void poner(IndiceSalidasPorMaquina& indice) {
        // The machine of each key: the first of the list whose name matches without case or
        // surrounding blanks; looked at again only when the machines changed.
        const auto huella = indices::detalle::huellaDe(listaMaquinas);
        if (!(huella == huellaMaquinas_) || !indices::comoLaDejoLaTienda<Maquina>() || versionMaquinas_ != indices::detalle::estado<Maquina>().version) {
            porNombre_.clear();
            for (const auto& m : listaMaquinas) {
                const QString k = m->nombre.trimmed().toLower();
                if (!k.isEmpty() && !porNombre_.contains(k)) porNombre_.insert(k, m);
            }
            huellaMaquinas_ = huella;
            versionMaquinas_ = indices::detalle::estado<Maquina>().version;
        }
        std::vector<QString> claves;
        if (visto_ && indice.cambiadosDesde(visto_, claves)) {
            for (const QString& clave : claves) ponerUna(clave, indice.grupo(clave));
        } else {
            ponerTodas(indice.grupos());
        }
        visto_ = indice.version();
        // A machine's photo may change in place (the photos arrive after the machines).
        for (int i = 0; i < secciones_.size(); ++i)
            if (ponerFoto(*secciones_[i], porNombre_)) emit dataChanged(index(i, 0, {}), index(i, 0, {}));
    }
    qsizetype secciones() const { return secciones_.size(); }
    QString clave(int fila) const { return secciones_.value(fila) ? secciones_[fila]->clave : QString(); }

    QModelIndex index(int fila, int col, const QModelIndex& padre) const override {
        if (col != 0 || fila < 0) return {};
        if (!padre.isValid()) return fila < secciones_.size() ? createIndex(fila, 0, nullptr) : QModelIndex();
        const SeccionVista* s = seccion(padre);
        if (!s || fila >= s->filas.size()) return {};
        return createIndex(fila, 0, const_cast<SeccionVista*>(s));
    }
    QModelIndex parent(const QModelIndex& i) const override {
        if (!i.isValid() || !i.internalPointer()) return {};
        const auto* s = static_cast<const SeccionVista*>(i.internalPointer());
        for (int k = 0; k < secciones_.size(); ++k)
            if (secciones_[k].get() == s) return createIndex(k, 0, nullptr);
        return {};
    }
    int rowCount(const QModelIndex& p) const override {
        if (!p.isValid()) return int(secciones_.size());
        const SeccionVista* s = seccion(p);
        return s ? int(s->filas.size()) : 0;
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    bool hasChildren(const QModelIndex& p) const override { return rowCount(p) > 0; }
    QVariant data(const QModelIndex& i, int rol) const override {
        if (!i.isValid()) return {};
        if (!i.internalPointer()) {
            const SeccionVista* s = secciones_.value(i.row()).get();
            if (!s) return {};
            switch (rol) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole: return s->clave;
            case Qt::ToolTipRole:
            case Qt::AccessibleDescriptionRole: return subtituloSeccion(s->total, s->filas.size());
            case kRolFoto: return s->foto ? s->foto->imagen : QPixmap();
            default: return {};
            }
        }
        const auto* s = static_cast<const SeccionVista*>(i.internalPointer());
        if (i.row() >= s->filas.size()) return {};
        const Movimiento& m = *s->filas[i.row()];
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return m.material;
        case kRolLineas: return lineasSalida(m);
        case Qt::AccessibleDescriptionRole: return lineasSalida(m).join(QLatin1Char('\n'));
        default: return {};
        }
    }

private:
    std::shared_ptr<SeccionVista> nueva(const QString& clave, const IndiceSalidasPorMaquina::Grupo& g) const {
        auto s = std::make_shared<SeccionVista>(SeccionVista{clave, g.figuras(), g.version, g.registros(), std::nullopt});
        ponerFoto(*s, porNombre_);
        return s;
    }
    // A section that stays takes its group's stock outs by rows.
    void cambiar(int fila, const IndiceSalidasPorMaquina::Grupo& g) {
        SeccionVista& s = *secciones_[fila];
        if (s.version == g.version) return;
        const QModelIndex i = index(fila, 0, {});
        cambiarFilas(s.filas, g.registros(), [](const auto&, const auto&) { return false; }, i);
        s.total = g.figuras();
        s.version = g.version;
        emit dataChanged(i, i);
    }
    // One key: its section changed, came or went.
    void ponerUna(const QString& clave, const IndiceSalidasPorMaquina::Grupo* g) {
        const auto it = std::lower_bound(secciones_.begin(), secciones_.end(), clave,
                                         [](const auto& s, const QString& k) { return s->clave < k; });
        const int fila = int(it - secciones_.begin());
        const bool esta = it != secciones_.end() && (*it)->clave == clave;
        if (g && esta) {
            cambiar(fila, *g);
        } else if (g) {
            beginInsertRows({}, fila, fila);
            secciones_.insert(fila, nueva(clave, *g));
            endInsertRows();
        } else if (esta) {
            beginRemoveRows({}, fila, fila);
            secciones_.remove(fila);
            endRemoveRows();
        }
    }
    // Every key: the sections that stay change in place, the others come and go by rows.
    void ponerTodas(const std::map<QString, IndiceSalidasPorMaquina::Grupo>& grupos) {
        QHash<QString, int> fila;
        for (int i = 0; i < secciones_.size(); ++i) fila.insert(secciones_[i]->clave, i);
        QList<std::shared_ptr<SeccionVista>> nuevas;
        nuevas.reserve(qsizetype(grupos.size()));
        for (const auto& [clave, g] : grupos) {
            const auto it = fila.constFind(clave);
            if (it == fila.constEnd()) {
                nuevas.push_back(nueva(clave, g));
                continue;
            }
            cambiar(*it, g);
            nuevas.push_back(secciones_[*it]);
        }
        cambiarFilas(secciones_, std::move(nuevas), [](const auto&, const auto&) { return false; });
    }

    // The section of a top-level index.
    const SeccionVista* seccion(const QModelIndex& p) const {
        if (!p.isValid() || p.internalPointer()) return nullptr;
        return secciones_.value(p.row()).get();
    }
    // The first photo of the key's machine; decoded again only when it is another photo. True
    // when it changed.
    static bool ponerFoto(SeccionVista& s, const QHash<QString, std::shared_ptr<Maquina>>& porNombre) {
        const auto maq = porNombre.value(s.clave.trimmed().toLower());
        if (!maq || maq->fotos.isEmpty()) {
            const bool habia = s.foto.has_value();
            s.foto.reset();
            return habia;
        }
        const Foto& f = maq->fotos.first();
        if (s.foto && s.foto->foto == f) return false;
        QPixmap px;
        if (px.loadFromData(f.bytes())) px = px.scaled(88, 88, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        s.foto = FotoGuardada{f, px};
        return true;
    }

    QList<std::shared_ptr<SeccionVista>> secciones_;
    QHash<QString, std::shared_ptr<Maquina>> porNombre_;
    std::uint64_t visto_ = 0;  // the index's version last taken
    indices::detalle::Huella huellaMaquinas_;
    std::uint64_t versionMaquinas_ = ~std::uint64_t(0);
};

namespace {

// A section's card and a stock out's row under it; a screen reader finds each where it is drawn,
// and opens or closes a section with its action, as a click does.
class DelegadoPorMaquina : public ui::DelegadoCartas {
public:
    using ui::DelegadoCartas::DelegadoCartas;

    static QRect cajaDe(const QRect& fila, bool seccion) {
        return seccion ? fila.adjusted(12, 4, -12, -4) : fila.adjusted(36, 0, -24, 0);
    }
    QRect caja(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        return cajaDe(o.rect, !i.parent().isValid());
    }

    // Must agree with the steps in paint. With a 15 px font and three lines the height is 16 + 15
    // + 3 x 16 = 79; painting uses 8 + 17 + 48 = 73, which leaves 6 px below.
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        if (!i.parent().isValid()) return {o.rect.width(), 76};
        const QFontMetrics fm(o.font);
        const int lineas = int(i.data(kRolLineas).toStringList().size());
        return {o.rect.width(), 16 + fm.height() + lineas * (fm.height() + 1)};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        p->save();
        if (!i.parent().isValid()) {
            const QRect r = cajaDe(o.rect, true);
            pintura::fondoTarjeta(p, r);
            if (o.state & QStyle::State_HasFocus) {
                p->save();
                p->setRenderHint(QPainter::Antialiasing);
                p->setPen(QPen(tema::color(tema::primary, 0.6), 1.5));
                p->drawRoundedRect(QRectF(r), 12, 12);
                p->restore();
            }
            pintura::avatarMaquina(p, QRect(r.left() + 14, r.center().y() - 20, 40, 40), i.data(kRolFoto).value<QPixmap>());
            QFont f = o.font;
            f.setBold(true);
            f.setPointSizeF(10.5);
            p->setFont(f);
            p->setPen(tema::color(tema::blanco));
            const QFontMetrics fm(f);
            const QRect texto = r.adjusted(68, 12, -44, -12);
            p->drawText(QRect(texto.left(), texto.top(), texto.width(), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        ui::elidir(i.data().toString(), fm, texto.width()));
            QFont s = o.font;
            s.setPointSizeF(9);
            p->setFont(s);
            p->setPen(tema::color(tema::blanco, 0.67));
            p->drawText(QRect(texto.left(), texto.top() + fm.height() + 4, texto.width(), QFontMetrics(s).height()),
                        Qt::AlignLeft | Qt::AlignVCenter, i.data(Qt::ToolTipRole).toString());
            // Open or closed.
            const bool abierta = o.state & QStyle::State_Open;
            const QPointF c(r.right() - 24, r.center().y());
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(tema::color(tema::blanco, 0.8), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            if (abierta)
                p->drawPolyline(QPolygonF({c + QPointF(-6, 3), c + QPointF(0, -3), c + QPointF(6, 3)}));
            else
                p->drawPolyline(QPolygonF({c + QPointF(-6, -3), c + QPointF(0, 3), c + QPointF(6, -3)}));
        } else {
            const QRect r = cajaDe(o.rect, false);
            p->fillRect(r, tema::color(tema::blanco, 0.04));
            p->setPen(tema::color(tema::blanco, 0.16));
            p->drawLine(r.bottomLeft(), r.bottomRight());
            QFont f = o.font;
            f.setBold(true);
            p->setFont(f);
            p->setPen(tema::color(tema::blanco));
            const QFontMetrics fm(o.font);
            int y = r.top() + 8;
            p->drawText(QRect(r.left() + 14, y, r.width() - 28, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        ui::elidir(i.data().toString(), fm, r.width() - 28));
            y += fm.height() + 2;
            p->setFont(o.font);
            p->setPen(tema::color(tema::blanco, 0.67));
            for (const QString& l : i.data(kRolLineas).toStringList()) {
                p->drawText(QRect(r.left() + 14, y, r.width() - 28, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                            ui::elidir(l, fm, r.width() - 28));
                y += fm.height() + 1;
            }
        }
        p->restore();
    }
};

}  // namespace

PestanaMaquinas::PestanaMaquinas(QWidget* parent) : ui::Pestana(parent) {
    setObjectName(QStringLiteral("pestanaPorMaquina"));
    auto* v = new QVBoxLayout(this);
    // The list ends above the floating "New Material" button, which would cover its last card.
    v->setContentsMargins(0, 10, 0, kPieLista);
    vacio_ = new QLabel(this);
    vacio_->setObjectName(QStringLiteral("textoSinSalidas"));
    vacio_->setAlignment(Qt::AlignCenter);
    vacio_->setStyleSheet(tema::hoja(QStringLiteral("color: @blanco/0.55; font-size: 11pt;")));
    v->addWidget(vacio_, 1);

    vista_ = new QTreeView(this);
    vista_->setObjectName(QStringLiteral("listaPorMaquina"));
    vista_->setHeaderHidden(true);
    vista_->setRootIsDecorated(false);
    vista_->setIndentation(0);
    vista_->setItemsExpandable(true);
    vista_->setExpandsOnDoubleClick(false);
    vista_->setUniformRowHeights(false);
    vista_->setSelectionMode(QAbstractItemView::NoSelection);
    vista_->setFocusPolicy(Qt::StrongFocus);
    vista_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    vista_->setFrameShape(QFrame::NoFrame);
    vista_->setStyleSheet(QStringLiteral("QTreeView { background: transparent; } QTreeView::item { padding: 0; }"));
    modelo_ = new ModeloPorMaquina(this);
    vista_->setModel(modelo_);
    vista_->setItemDelegate(new DelegadoPorMaquina(vista_));
    v->addWidget(vista_, 1);

    // A click (or Enter, Space) on a section opens or closes it.
    auto alternar = [this](const QModelIndex& i) {
        if (i.isValid() && !i.parent().isValid()) vista_->setExpanded(i, !vista_->isExpanded(i));
    };
    connect(vista_, &QTreeView::clicked, this, alternar);
    connect(vista_, &QTreeView::activated, this, alternar);
    connect(vista_, &QTreeView::expanded, this, [this](const QModelIndex& i) {
        if (!reponiendo_) abiertas_.insert(i.data().toString());
    });
    connect(vista_, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
        if (!reponiendo_) abiertas_.remove(i.data().toString());
    });
    // Filled when it is first shown (ui::Pestana): a tab never opened costs nothing.
}

void PestanaMaquinas::refrescar() {
    reponiendo_ = true;
    modelo_->poner(salidasPorMaquina());
    // A section that comes back (or came in again) opens again when the user had it open.
    if (!abiertas_.isEmpty())
        for (int i = 0; i < int(modelo_->secciones()); ++i)
            if (abiertas_.contains(modelo_->clave(i))) {
                const QModelIndex x = modelo_->index(i, 0, {});
                if (!vista_->isExpanded(x)) vista_->expand(x);
            }
    reponiendo_ = false;

    const bool hay = modelo_->secciones() > 0;
    if (vacio_->text().isEmpty()) {
        vacio_->setText(::tr("No stock outs to machines yet", "Aún no hay salidas a máquinas"));
        vista_->setAccessibleName(::tr("By Machine", "Por máquina"));
    }
    vacio_->setVisible(!hay);
    vista_->setVisible(hay);
}
