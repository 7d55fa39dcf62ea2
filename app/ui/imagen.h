#pragma once
// A picture the kit draws (a card's photo, a row's thumbnail) from whatever the app keeps it as:
// its bytes, asked for when it is drawn, and whether it is the same picture as another, so what
// was decoded once is kept while the picture stays the same. The kit knows nothing of the app's
// records: any value with bytes() and == is one (the app's photos convert as they are).
#include <QByteArray>
#include <concepts>
#include <memory>
#include <utility>

namespace ui {

class Imagen {
public:
    Imagen() = default;
    template <class F>
        requires(!std::same_as<std::decay_t<F>, Imagen>) && requires(const F& f) {
            { f.bytes() } -> std::convertible_to<QByteArray>;
            { f == f } -> std::convertible_to<bool>;
        }
    Imagen(F foto) : p_(std::make_shared<const De<F>>(std::move(foto))) {}  // NOLINT: implicit on purpose

    bool vacia() const { return !p_; }
    QByteArray bytes() const { return p_ ? p_->bytes() : QByteArray(); }
    friend bool operator==(const Imagen& a, const Imagen& b) {
        if (a.p_ == b.p_) return true;
        return a.p_ && b.p_ && a.p_->igual(*b.p_);
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual QByteArray bytes() const = 0;
        virtual bool igual(const Base& o) const = 0;
    };
    template <class F>
    struct De final : Base {
        explicit De(F f) : foto(std::move(f)) {}
        QByteArray bytes() const override { return foto.bytes(); }
        bool igual(const Base& o) const override {
            const auto* x = dynamic_cast<const De*>(&o);
            return x && x->foto == foto;
        }
        F foto;
    };
    std::shared_ptr<const Base> p_;
};

}  // namespace ui
