#include "inventory/resumen/pestana_maquinas.h"

#include "core/listas.h"
#include "core/textos.h"
#include "inventory/reglas/resumen.h"
#include "inventory/resumen/pintura.h"
#include "ui/cartas.h"
#include "ui/tema.h"
#include "ui/texto_acotado.h"

#include <QAbstractItemModel>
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
    Foto foto;
    QPixmap imagen;
};

}  // namespace

class ModeloPorMaquina : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;

    void poner(QList<SeccionMaquina> secciones) {
        beginResetModel();
        secciones_ = std::move(secciones);
        // The machine of each key: the first of the list whose name matches without case
        // or surrounding blanks; decoded photos survive while their bytes do.
        QHash<QString, std::shared_ptr<Maquina>> porNombre;
        for (const auto& m : listaMaquinas) {
            const QString k = m->nombre.trimmed().toLower();
            if (!k.isEmpty() && !porNombre.contains(k)) porNombre.insert(k, m);
        }
        QHash<QString, FotoGuardada> fotos;
        for (const auto& s : secciones_) {
            const auto maq = porNombre.value(s.clave.trimmed().toLower());
            if (!maq || maq->fotos.isEmpty()) continue;
            const Foto& f = maq->fotos.first();
            auto previa = fotos_.constFind(s.clave);
            if (previa != fotos_.constEnd() && previa->foto == f) {
                fotos.insert(s.clave, *previa);
                continue;
            }
            QPixmap px;
            if (px.loadFromData(f.bytes())) px = px.scaled(88, 88, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            fotos.insert(s.clave, {f, px});
        }
        fotos_ = std::move(fotos);
        endResetModel();
    }
    const QList<SeccionMaquina>& secciones() const { return secciones_; }

    QModelIndex index(int fila, int col, const QModelIndex& padre) const override {
        if (col != 0 || fila < 0) return {};
        if (!padre.isValid()) return fila < secciones_.size() ? createIndex(fila, 0, quintptr(0)) : QModelIndex();
        if (padre.internalId() != 0 || padre.row() >= secciones_.size()) return {};
        if (fila >= secciones_[padre.row()].salidas.size()) return {};
        return createIndex(fila, 0, quintptr(padre.row() + 1));
    }
    QModelIndex parent(const QModelIndex& i) const override {
        if (!i.isValid() || i.internalId() == 0) return {};
        return createIndex(int(i.internalId() - 1), 0, quintptr(0));
    }
    int rowCount(const QModelIndex& p) const override {
        if (!p.isValid()) return int(secciones_.size());
        if (p.internalId() != 0 || p.row() >= secciones_.size()) return 0;
        return int(secciones_[p.row()].salidas.size());
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    bool hasChildren(const QModelIndex& p) const override { return rowCount(p) > 0; }
    QVariant data(const QModelIndex& i, int rol) const override {
        if (!i.isValid()) return {};
        if (i.internalId() == 0) {
            const SeccionMaquina& s = secciones_[i.row()];
            switch (rol) {
            case Qt::DisplayRole:
            case Qt::AccessibleTextRole: return s.clave;
            case Qt::ToolTipRole:
            case Qt::AccessibleDescriptionRole: return subtituloSeccion(s);
            case kRolFoto: return fotos_.value(s.clave).imagen;
            default: return {};
            }
        }
        const Movimiento& m = *secciones_[int(i.internalId() - 1)].salidas[i.row()];
        switch (rol) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole: return m.material;
        case kRolLineas: return lineasSalida(m);
        case Qt::AccessibleDescriptionRole: return lineasSalida(m).join(QLatin1Char('\n'));
        default: return {};
        }
    }

private:
    QList<SeccionMaquina> secciones_;
    QHash<QString, FotoGuardada> fotos_;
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

PestanaMaquinas::PestanaMaquinas(QWidget* parent) : QWidget(parent) {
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
    actualizar();
}

void PestanaMaquinas::actualizar() {
    const int desplazamiento = vista_->verticalScrollBar()->value();
    reponiendo_ = true;
    modelo_->poner(seccionesPorMaquina(movimientos));
    const auto& s = modelo_->secciones();
    for (int i = 0; i < s.size(); ++i)
        if (abiertas_.contains(s[i].clave)) vista_->expand(modelo_->index(i, 0, {}));
    reponiendo_ = false;
    vista_->verticalScrollBar()->setValue(desplazamiento);

    const bool hay = !s.isEmpty();
    vacio_->setText(::tr("No stock outs to machines yet", "Aún no hay salidas a máquinas"));
    vacio_->setVisible(!hay);
    vista_->setVisible(hay);
    vista_->setAccessibleName(::tr("By Machine", "Por máquina"));
}
