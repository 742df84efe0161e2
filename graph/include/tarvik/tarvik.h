#pragma once
// Everything libtarvik offers: graph measures over dense single-precision connectivity
// matrices.

#include <tarvik/cleanup.h>
#include <tarvik/distances.h>
#include <tarvik/embedding.h>
#include <tarvik/mst.h>
#include <tarvik/node_measures.h>
#include <tarvik/output.h>
#include <tarvik/paths.h>
