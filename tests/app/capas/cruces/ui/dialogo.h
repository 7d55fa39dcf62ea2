#pragma once
// Stands for the kit header that the rule beside it must not include.
