#pragma once
#include "docstore/database.h"
#include "docstore/memory.h"
#include "docstore/reference.h"
#include "docstore/snapshot.h"
#include "docstore/status.h"
#include "docstore/value.h"
#include "docstore/write_result.h"
