#pragma once
// The cloud app core: takes the cloud project options in an "initializeApp" request and answers
// with the app's name. The options are kept as given and never logged (the API key is a secret).
#include <lumeron/lumeron.h>

namespace cloudcore {

inline constexpr char kChannel[] = "quarnel/cloud_core";
inline constexpr char kDefaultApp[] = "[DEFAULT]";

void registerWithRegistrar(lumeron::Registrar& registrar);

}  // namespace cloudcore
