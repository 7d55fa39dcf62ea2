// The text of the seven manuals. The Spanish says what the English says, keeping
// every number, threshold and button name as the screens show them in Spanish.
#include "core/manuales.h"

namespace {

// Pairs the two languages of one step, English first. Both parameters have the same type, so
// swapped arguments still compile and would show Spanish to a reader who chose English. Keeping
// the pair in one call also makes a step without its translation fail to compile.
PasoM p(const char* en, const char* es) {
    // fromUtf8 decodes the literals, so accented letters need this text to reach the program as
    // UTF-8: "contraseña" is ten letters but eleven bytes, and reading it byte by byte would split
    // the ñ in two. The braces fill PasoM by position, en and then es.
    return {QString::fromUtf8(en), QString::fromUtf8(es)};
}

// Builds one section from its two titles and its steps. The list is taken by value, so the braces
// written at a call become a vector owned by this function, and an empty list would give a section
// with a title and no steps. The order of the steps matters, because they are shown numbered from
// 1.
SeccionM s(const char* en, const char* es, std::vector<PasoM> pasos) {
    // Moving hands the vector's storage to the section instead of copying the steps and their
    // strings; pasos is not read afterwards. The values follow the field order of SeccionM:
    // tituloEn, tituloEs, pasos.
    return {QString::fromUtf8(en), QString::fromUtf8(es), std::move(pasos)};
}

// The general manual, and the one a reader gets when nothing more specific fits: an unknown role
// yields the key "principal", and a key that matches no manual yields the first entry of
// manualesAyuda, which is this one. Its text therefore has to make sense for any role and leaves
// permissions to the role manuals.
ManualM principal() {
    // The values fill ManualM by position: clave, tituloEn, tituloEs, secciones, puedes, noPuedes.
    // The last two are both lists of PasoM, so exchanging them compiles and turns what a reader
    // can do into what they cannot. The restock figure of 20% is repeated in consulta and must
    // agree with it: with 500 kg still needed by an order, the text promises a warning at 100 kg
    // or less. Status names quoted here come back in other manuals too, so a renamed label has to
    // be changed in those places as well.
    return {QStringLiteral("principal"), QStringLiteral("Main manual"), QStringLiteral("Manual principal"),
        {s("Getting started", "Para empezar", {
             p("Sign in with your user and password. The user name does not care about capital letters; the password must be exact.",
               "Inicia sesión con tu usuario y tu contraseña. En el nombre de usuario no importan las mayúsculas; la contraseña debe ser exacta."),
             p("Change the language any time with the EN | ES switch on the sign-in screen or in the top bar. The app remembers your language.",
               "Cambia el idioma cuando quieras con el interruptor EN | ES de la pantalla de inicio de sesión o de la barra superior. La app recuerda tu idioma."),
             p("Open Help with the ? button: it shows the manual of YOUR role. You can also read the other manuals and print them.",
               "Abre la Ayuda con el botón ?: muestra el manual de TU rol. También puedes leer los demás manuales e imprimirlos."),
             p("The tabs are Materials, Summary, By Machine, Molds, Orders and Machines. Each role sees only what it needs.",
               "Las pestañas son Materiales, Resumen, Por máquina, Moldes, Órdenes y Máquinas. Cada rol ve solo lo que necesita."),
         }),
         s("The system in short", "El sistema en corto", {
             p("Materials: stock with colors (green, yellow, red), how much is in the warehouse and how much is at each machine, and a restock warning when 20% or less of what an order still needs is left.",
               "Materiales: existencias con colores (verde, amarillo, rojo), cuánto hay en el almacén y cuánto en cada máquina, y un aviso de reposición cuando queda el 20% o menos de lo que una orden todavía necesita."),
             p("Machines: each machine shows its order, material, mold and registered operator, and its status (working, paused, waiting, stopped).",
               "Máquinas: cada máquina muestra su orden, material, molde y operador registrado, y su estado (trabajando, en pausa, en espera, parada)."),
             p("Orders: the supervisor registers the full order once and sends it to the machine. History is kept by date.",
               "Órdenes: el supervisor registra la orden completa una sola vez y la envía a la máquina. El historial se guarda por fecha."),
             p("Production: every shift records shots, accepted pieces and scrap with its cause. The material is discounted automatically.",
               "Producción: cada turno registra disparos, piezas aceptadas y scrap con su causa. El material se descuenta automáticamente."),
             p("Molds: photos, rack and position, and status In rack, On machine or Maintenance.",
               "Moldes: fotos, rack y posición, y estado En rack, En máquina o Mantenimiento."),
             p("Everything syncs between Windows, Android, iPhone web and the team page. The installed app also works without internet and syncs when it comes back.",
               "Todo se sincroniza entre Windows, Android, iPhone web y la página del equipo. La app instalada también funciona sin internet y se sincroniza cuando vuelve la conexión."),
         })},
        {p("Read the manual of your role and the main manual.", "Leer el manual de tu rol y el manual principal."),
         p("Print any manual or save it as PDF.", "Imprimir cualquier manual o guardarlo como PDF."),
         p("Work in English or Spanish.", "Trabajar en inglés o en español.")},
        {p("This main manual does not replace your role manual: your permissions depend on your role.",
           "Este manual principal no sustituye al manual de tu rol: tus permisos dependen de tu rol.")}};
}

// Serves two roles, since claveManualDeRol sends both admin and superAdmin here. It covers what
// these roles add and leaves the rest to the editor manual through the line "Everything the Editor
// can do", so a change to the editor's abilities also changes what administrators are told and
// must hold for them.
ManualM administrador() {
    // The key must stay exactly "administrador", since claveManualDeRol returns that text and a
    // mismatch would quietly open the main manual. The Spanish step on adding a user keeps the
    // role names Admin, Editor, Operator and so on in English, while button names such as Change
    // permission are translated. Limits marked as Admin only are restated in the editor and
    // consulta manuals, and Change operator is described again for operators, so these statements
    // have to move together. The last list holds advice rather than forbidden actions.
    return {QStringLiteral("administrador"), QStringLiteral("Administrator"), QStringLiteral("Administrador"),
        {s("Users and access log", "Usuarios y registro de accesos", {
             p("Open Users with the people icon in the top bar (Admin only).",
               "Abre Usuarios con el icono de personas de la barra superior (solo Admin)."),
             p("Add user: type the name, the password and pick the role: Admin, Editor, Operator, Mechanic, QC, Viewer or Material Handler.",
               "Agregar usuario: escribe el nombre, la contraseña y elige el rol: Admin, Editor, Operator, Mechanic, QC, Viewer o Material Handler."),
             p("To change a role or a password, tap the user and use Change permission or Change password.",
               "Para cambiar un rol o una contraseña, toca el usuario y usa Cambiar permiso o Cambiar contraseña."),
             p("Open Access log to see who signed in, with date, time and from where (app or team page). Only the Admin sees it.",
               "Abre el Registro de accesos para ver quién inició sesión, con fecha, hora y desde dónde (app o página del equipo). Solo el Admin lo ve."),
         }),
         s("Operators and machine states", "Operadores y estados de máquina", {
             p("On a machine card you can register, change or remove the operator. Change operator keeps the machine running with the same order.",
               "En la tarjeta de una máquina puedes registrar, cambiar o retirar al operador. Cambiar operador mantiene la máquina trabajando con la misma orden."),
             p("If a machine has no order loaded, only you can authorize one operator on it with Authorize operator; that operator then enters the run data.",
               "Si una máquina no tiene una orden cargada, solo tú puedes autorizar a un operador en ella con Autorizar operador; ese operador captura luego los datos de la corrida."),
             p("Pause, resume and waiting states (repair, set up, no operator, waiting for material or order) are set from the machine card.",
               "Los estados de pausa, reanudación y espera (reparación, montaje, sin operador, esperando material u orden) se ponen desde la tarjeta de la máquina."),
             p("Every login and every operator change is saved with date and time.",
               "Cada inicio de sesión y cada cambio de operador se guarda con fecha y hora."),
         })},
        {p("Everything the Editor can do.", "Todo lo que puede hacer el Editor."),
         p("Create users, change roles and passwords.", "Crear usuarios, cambiar roles y contraseñas."),
         p("See the Access log.", "Ver el Registro de accesos."),
         p("Change, remove and authorize operators.", "Cambiar, retirar y autorizar operadores.")},
        {p("Check before deleting: deletions cannot be undone.",
           "Revisa antes de eliminar: lo eliminado no se puede deshacer."),
         p("Never share your password; each person signs in with their own user.",
           "Nunca compartas tu contraseña; cada persona inicia sesión con su propio usuario.")}};
}

// Follows the work from stock to finished shift: materials and molds come first, then the order is
// created, sent to a machine and corrected, and its shifts are registered. Administrators are told
// they can do everything listed here, so the abilities below speak for more than one role.
ManualM editor() {
    // The last list says who does what the editor does not: users, the access log and operator
    // changes belong to the Admin, matching the administrator manual. Edit shift and the Edit
    // history are also named in the qc manual, which sends differences to the Admin or the Editor
    // for correction. The warning about a mold that is on another machine appears again in
    // consulta, with an added request to confirm the unmounting. Rewording one of these needs the
    // same change in its counterpart.
    return {QStringLiteral("editor"), QStringLiteral("Editor"), QStringLiteral("Editor"),
        {s("Materials and molds", "Materiales y moldes", {
             p("New Material: fill name, grade, supplier, location and drying temperature, and add the photo.",
               "Nuevo material: llena nombre, grado, proveedor, ubicación y temperatura de secado, y agrega la foto."),
             p("Register entries (Stock In) and stock outs (Stock Out). A stock out to a machine always requires the mold that will be used.",
               "Registra las entradas (Entrada) y las salidas (Salida). Una salida a una máquina siempre requiere el molde que se va a usar."),
             p("If the mold is on another machine, the system warns you and offers to transfer it.",
               "Si el molde está en otra máquina, el sistema te avisa y te ofrece transferirlo."),
             p("Molds: register with photos, rack and position. Change the status fast with In rack, On machine or Maintenance.",
               "Moldes: regístralos con fotos, rack y posición. Cambia el estado rápido con En rack, En máquina o Mantenimiento."),
         }),
         s("Orders and production", "Órdenes y producción", {
             p("Create the full order in Orders and use Send to machine to load it. The machine starts with everything filled.",
               "Crea la orden completa en Órdenes y usa Enviar a máquina para cargarla. La máquina arranca con todo lleno."),
             p("Edit order data corrects the running order without stopping the machine.",
               "Editar datos de la orden corrige la orden en curso sin detener la máquina."),
             p("Register shifts and correct them with Edit shift; every correction is saved in the Edit history.",
               "Registra los turnos y corrígelos con Editar turno; cada corrección se guarda en el Historial de ediciones."),
             p("Print the production sheet (landscape) and the order sheet (portrait) from the machine or the order.",
               "Imprime la hoja de producción (horizontal) y la hoja de orden (vertical) desde la máquina o la orden."),
             p("Tap the Material row on a machine to open the material record.",
               "Toca la fila Material de una máquina para abrir la ficha del material."),
         })},
        {p("Create and edit materials, molds, machines and orders.", "Crear y editar materiales, moldes, máquinas y órdenes."),
         p("Send orders to machines, complete them with leftover return, or cancel them.",
           "Enviar órdenes a las máquinas, completarlas con devolución del sobrante o cancelarlas."),
         p("Register and edit production shifts.", "Registrar y editar turnos de producción.")},
        {p("Users and passwords: Admin only.", "Usuarios y contraseñas: solo Admin."),
         p("Access log: Admin only.", "Registro de accesos: solo Admin."),
         p("Change, remove or authorize operators: Admin only.", "Cambiar, retirar o autorizar operadores: solo Admin.")}};
}

// Written for the person at the machine, in the order of a shift: sign in, register on the
// machine, then record the production. The steps explain two blocks a reader can meet, a machine
// with no order and scrap with no cause, together with the way out of each. Inserting a step
// renumbers those after it in its section.
ManualM operador() {
    // The check in the second section is arithmetic the reader does by hand: 500 shots with 4
    // cavities make 2000 pieces, so 1960 accepted must go with 40 scrap. The qc manual states the
    // same formula and has to stay in step. The exception in the registration step, an operator
    // authorized by the admin on a machine without an order, is the other side of Authorize
    // operator in the administrator manual; without it the two texts would contradict each other.
    return {QStringLiteral("operador"), QStringLiteral("Operator"), QStringLiteral("Operador"),
        {s("Your machine and your registration", "Tu máquina y tu registro", {
             p("Sign in with your user (capital letters do not matter) and your exact password. You land on Machines.",
               "Inicia sesión con tu usuario (no importan las mayúsculas) y tu contraseña exacta. Entras a Máquinas."),
             p("Find YOUR machine and tap Register operator. One machine, one operator.",
               "Busca TU máquina y toca Registrar operador. Una máquina, un operador."),
             p("You can only register if the machine has an order loaded. If it does not, the system blocks you: ask your supervisor or the admin to load the order, unless the admin authorized you on that machine.",
               "Solo puedes registrarte si la máquina tiene una orden cargada. Si no la tiene, el sistema te bloquea: pide a tu supervisor o al admin que cargue la orden, salvo que el admin te haya autorizado en esa máquina."),
             p("If the machine was paused and you come back, use Continue work.",
               "Si la máquina estaba en pausa y regresas, usa Continuar trabajo."),
             p("When the shift changes, the admin makes the change with Change operator. The machine does not stop.",
               "Cuando cambia el turno, el admin hace el cambio con Cambiar operador. La máquina no se detiene."),
         }),
         s("Register your shift", "Registra tu turno", {
             p("Open your machine and register the production: start and stop time, shots, accepted pieces and scrap.",
               "Abre tu máquina y registra la producción: hora de inicio y de fin, disparos, piezas aceptadas y scrap."),
             p("If there is scrap, the cause is REQUIRED. Without the cause, the shift does not save.",
               "Si hay scrap, la causa es OBLIGATORIA. Sin la causa, el turno no se guarda."),
             p("Shot weight and cavities come from the order and are locked. If they look wrong, tell your supervisor.",
               "El peso del disparo y las cavidades vienen de la orden y están bloqueados. Si no se ven bien, avisa a tu supervisor."),
             p("Check your numbers before saving: accepted + scrap must equal shots x cavities.",
               "Revisa tus números antes de guardar: aceptadas + scrap debe ser igual a disparos x cavidades."),
             p("You can see the production sheet of your machine any time.",
               "Puedes ver la hoja de producción de tu máquina en cualquier momento."),
         })},
        {p("Register yourself as operator on your machine.", "Registrarte como operador en tu máquina."),
         p("Continue work after a pause.", "Continuar el trabajo después de una pausa."),
         p("Register the production of your shift.", "Registrar la producción de tu turno."),
         p("See the production sheet of your machine.", "Ver la hoja de producción de tu máquina.")},
        {p("Edit the order data: ask your supervisor or the admin.", "Editar los datos de la orden: pídelo a tu supervisor o al admin."),
         p("Complete or cancel the order.", "Completar o cancelar la orden."),
         p("Change or remove operators.", "Cambiar o retirar operadores."),
         p("View molds.", "Ver los moldes.")}};
}

// The first section is about finding information and the second about the change this role makes,
// the status of a mold. The lists at the end repeat that split: the status change and read-only
// viewing on one side, orders, production and user management on the other.
ManualM mecanico() {
    // In rack, On machine and Maintenance are quoted as button labels, so they have to match the
    // main and editor manuals, in Spanish En rack, En máquina and Mantenimiento. On machine has an
    // extra step, picking the machine, and Maintenance is described as keeping note of where the
    // mold came from; a new status would need its own step here and a place in the list of
    // abilities. The key is "mecanico" without the accent of the Spanish title, because lookup
    // compares the exact text that claveManualDeRol returns.
    return {QStringLiteral("mecanico"), QStringLiteral("Mechanic"), QStringLiteral("Mecánico"),
        {s("Machines and molds", "Máquinas y moldes", {
             p("Sign in and open Machines to see the state of each machine: working, paused, waiting for repair or set up.",
               "Inicia sesión y abre Máquinas para ver el estado de cada máquina: trabajando, en pausa, esperando reparación o montaje."),
             p("Open a machine to see the mounted mold, the registered operator and its photos.",
               "Abre una máquina para ver el molde montado, el operador registrado y sus fotos."),
             p("In Molds, find any mold by code or customer and see its rack, position, photos and the machine it is mounted on.",
               "En Moldes, busca cualquier molde por código o cliente y ve su rack, su posición, sus fotos y la máquina en la que está montado."),
         }),
         s("Quick mold status change", "Cambio rápido de estado del molde", {
             p("Open the mold and use the status buttons: In rack, On machine or Maintenance.",
               "Abre el molde y usa los botones de estado: En rack, En máquina o Mantenimiento."),
             p("On machine asks you to pick the machine where it will be mounted.",
               "En máquina te pide elegir la máquina donde se va a montar."),
             p("You can also tap the status chip in the molds list to change it right there.",
               "También puedes tocar la etiqueta de estado en la lista de moldes para cambiarlo ahí mismo."),
             p("Maintenance keeps note of the machine it came from.",
               "Mantenimiento guarda nota de la máquina de la que salió."),
         })},
        {p("Change the status of a mold: In rack, On machine, Maintenance.",
           "Cambiar el estado de un molde: En rack, En máquina, Mantenimiento."),
         p("See machines, molds and materials (read only).", "Ver máquinas, moldes y materiales (solo lectura).")},
        {p("Create or complete orders.", "Crear o completar órdenes."),
         p("Register production.", "Registrar producción."),
         p("Manage users or operators: ask the Admin or the Editor.",
           "Administrar usuarios u operadores: pídelo al Admin o al Editor.")}};
}

// The key is "qc" while the role constant is named calidad, so the table in claveManualDeRol is
// what joins the two. The text is for checking figures: its steps go from opening a machine to
// comparing its sheet with the paper one, and then to reporting what does not match.
ManualM qc() {
    // A worked case of the formula: 300 shots with 2 cavities need 600 pieces, so 580 accepted and
    // 15 scrap give 595, a row of the kind the text says the system marks. The step after it
    // excepts a shift that is still open, since a row without numbers could otherwise be reported
    // as a difference. In the last list the Spanish joins actions with "ni" where the English has
    // "or", because the entries complete a negative heading.
    return {QStringLiteral("qc"), QStringLiteral("QC — Quality Control"), QStringLiteral("QC — Control de Calidad"),
        {s("Review the production", "Revisar la producción", {
             p("Sign in: you land on Machines. Your account is for reviewing: you see everything and change nothing.",
               "Inicia sesión: entras a Máquinas. Tu cuenta es para revisar: ves todo y no cambias nada."),
             p("Open any machine and check its order, material, mold and operator.",
               "Abre cualquier máquina y revisa su orden, material, molde y operador."),
             p("Open the production sheet and compare shift by shift against the paper sheet (Form F0005): shots, accepted pieces, scrap and its cause.",
               "Abre la hoja de producción y compárala turno por turno contra la hoja de papel (Formato F0005): disparos, piezas aceptadas, scrap y su causa."),
             p("Watch the formula: accepted + scrap must equal shots x cavities. If a row does not match, the system marks it.",
               "Vigila la fórmula: aceptadas + scrap debe ser igual a disparos x cavidades. Si una fila no cuadra, el sistema la marca."),
             p("A shift that is still open (started, with no numbers yet) is not an error: it is completed when the shift ends.",
               "Un turno que sigue abierto (iniciado, todavía sin números) no es un error: se completa cuando termina el turno."),
         }),
         s("Report a difference", "Reportar una diferencia", {
             p("Note the machine, the date and shift, and the two numbers: the one on paper and the one in the system.",
               "Anota la máquina, la fecha y el turno, y los dos números: el del papel y el del sistema."),
             p("Report it to the Admin or the Editor. They correct it with Edit shift.",
               "Repórtalo al Admin o al Editor. Ellos lo corrigen con Editar turno."),
             p("Every correction is saved in the Edit history, so you can check that it was fixed.",
               "Cada corrección se guarda en el Historial de ediciones, así puedes comprobar que se corrigió."),
             p("You can also check materials and stock, and the molds, all read only.",
               "También puedes consultar los materiales y las existencias, y los moldes, todo en solo lectura."),
         })},
        {p("Review machines, orders and production sheets.", "Revisar máquinas, órdenes y hojas de producción."),
         p("Check materials, stock and molds (read only).", "Consultar materiales, existencias y moldes (solo lectura)."),
         p("See the Edit history of any correction.", "Ver el Historial de ediciones de cualquier corrección.")},
        {p("Edit data or register production.", "Editar datos ni registrar producción."),
         p("Change machine states or operators.", "Cambiar estados de máquina ni operadores."),
         p("Fix a difference yourself: report it to the Admin or Editor.",
           "Corregir tú mismo una diferencia: repórtala al Admin o al Editor.")}};
}

// One manual for two roles, visor and manejoMaterial, which claveManualDeRol both maps to
// "consulta". The section titles therefore name the role they are for, and so do the entries in
// the list of abilities; a step placed in the wrong section would tell a read-only user to
// register stock.
ManualM consulta() {
    // For an order that needs 1000 kg, a stock of 600 kg is 60% and reads green, 300 kg is 30% and
    // yellow, and 40 kg is 4% and red. The colors compare with what the order needs, while the
    // restock warning compares with what it still needs, so the percentages are not
    // interchangeable: once 800 of those 1000 kg are covered, the warning starts at 20% of the
    // remaining 200, which is 40 kg.
    return {QStringLiteral("consulta"), QStringLiteral("Viewer & Materials"), QStringLiteral("Consulta y Materiales"),
        {s("Viewer: read only", "Viewer: solo lectura", {
             p("Sign in and check materials, machines, molds and orders. Your account changes nothing.",
               "Inicia sesión y consulta materiales, máquinas, moldes y órdenes. Tu cuenta no cambia nada."),
             p("Read the stock with the colors: green more than 50%, yellow 5 to 50%, red 5% or less of what the order needs.",
               "Lee las existencias con los colores: verde más del 50%, amarillo del 5 al 50%, rojo 5% o menos de lo que necesita la orden."),
             p("Open a material to see where it is: how much in the warehouse and how much at each machine.",
               "Abre un material para ver dónde está: cuánto hay en el almacén y cuánto en cada máquina."),
         }),
         s("Material Handler: movements", "Material Handler: movimientos", {
             p("Register entries (Stock In) when material arrives at the warehouse.",
               "Registra las entradas (Entrada) cuando llega material al almacén."),
             p("Register a stock out (Stock Out) to a machine with the quantity and the order. The mold is REQUIRED for a stock out to a machine.",
               "Registra una salida (Salida) a una máquina con la cantidad y la orden. El molde es OBLIGATORIO para una salida a una máquina."),
             p("If the mold is on another machine, the system warns you and offers to transfer it. Confirm it was really unmounted before transferring.",
               "Si el molde está en otra máquina, el sistema te avisa y te ofrece transferirlo. Confirma que de verdad se desmontó antes de transferirlo."),
             p("Watch the restock warning: it appears when 20% or less of what an order still needs is left.",
               "Vigila el aviso de reposición: aparece cuando queda el 20% o menos de lo que una orden todavía necesita."),
         })},
        {p("Check everything (Viewer).", "Consultar todo (Viewer)."),
         p("Register material entries and stock outs (Material Handler).",
           "Registrar entradas y salidas de material (Material Handler).")},
        {p("Users and operators: Admin only.", "Usuarios y operadores: solo Admin."),
         p("Complete orders or edit shifts: Admin or Editor.", "Completar órdenes o editar turnos: Admin o Editor.")}};
}

}  // namespace

// Hands out the one shared set of manuals. principal must stay first and the list must not be
// empty, because manualPorClave falls back to front(). A new manual needs a builder above, an
// entry here, a key of its own, and a row in claveManualDeRol if a role is to open on it. Lookup
// stops at the first match, so a second manual with the same key could not be reached by that key.
const std::vector<ManualM>& manualesAyuda() {
    // A static local is built on the first call and then reused, and the language makes threads
    // that arrive together wait for that one construction. The initializer list copies the manuals
    // into the vector, a cost paid once, and the copied QStrings share their text.
    static const std::vector<ManualM> manuales = {principal(), administrador(), editor(), operador(),
                                                  mecanico(), qc(), consulta()};
    // Returning a reference avoids copying the texts. The vector is const, so references into it,
    // such as the one manualPorClave returns, stay valid until static objects are destroyed at
    // exit.
    return manuales;
}
