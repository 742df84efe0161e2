# Matrix browser, line and time-series charts, histogram view, connectivity matrix widget, and
# the file saving that every viewer's export goes through.
target_sources(plexum_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/chart_categories.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/chart_export.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/chart_view.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/condition_colors.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/connectivity_matrix_widget.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/file_saving.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/histogram.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/line_plot.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/my_label.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/timeseries_line_plot.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/view_matrix.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/view_matrix_table.cpp
)
plexara_forms(plexum_core
  ${CMAKE_CURRENT_SOURCE_DIR}/forms/lineplot.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/forms/timeserieslineplot.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/forms/viewmatrix.ui)
