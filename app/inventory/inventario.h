#pragma once
// What the warehouse offers the rest of the app: declarations only. The sign-in screen and the
// production floor reach the warehouse through this header and never through its folders.
#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

#include "core/modelo.h"

class QWidget;

// The main screen after sign-in for that user (a PantallaInventario). It rebuilds its tabs,
// the production floor's among them, after every change of the store.
QWidget* nuevaPantallaInventario(std::shared_ptr<Usuario> usuario);

// --- Not built yet: the warehouse's screens and pickers that the production floor uses. Each is
// defined by the file that builds it (materiales/, stock/, documentos/).

// The material detail screen (a PantallaDetalle) for the material and the acting user.
QWidget* nuevaPantallaDetalle(std::shared_ptr<MaterialAlmacen> material, std::shared_ptr<Usuario> usuario);
// With a material, opens its detail screen and waits until it closes; with none, the notice
// "That material is not in the catalog" and nothing opens.
QCoro::Task<> abrirFichaMaterial(QWidget* contexto, std::shared_ptr<MaterialAlmacen> material,
                                 std::shared_ptr<Usuario> usuario);
// "Pick a material": the picked catalogue material, or null when cancelled.
QCoro::Task<std::shared_ptr<MaterialAlmacen>> elegirMaterialCatalogo(QWidget* contexto,
                                                                     std::shared_ptr<MaterialAlmacen> actual);
// "Pick an existing order": the picked order, or null when cancelled.
QCoro::Task<std::shared_ptr<OrdenProduccion>> elegirOrdenExistente(QWidget* contexto);
// The photo strip (a SeccionFotos): thumbnails, the "Add" tile while editable and below three
// photos, a large view with "Remove photo", which hands quitar the photo itself (find it again
// in the record's list: the list may have changed while the view was open). It changes no list
// itself.
QWidget* nuevaSeccionFotos(const ListaFotos& fotos, bool editable, std::function<void()> agregar,
                           std::function<void(const Foto& foto)> quitar);
// Why a picked photo was refused, in the user's language, by the picker's refusal code.
QString mensajeFotoRechazada(const QString& codigo);
// The viewer of one photo: the whole photo fitted, "Remove photo" while editable (which closes the
// viewer first and then hands alQuitar the photo itself), and "Close".
QCoro::Task<> verFotoGrande(QWidget* ventana, Foto foto, bool editable, std::function<void(const Foto&)> alQuitar);
