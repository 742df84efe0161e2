# Circular plot window, its chart widget, tick-label slider, hoverable label, callout, vertical label.
target_sources(plexum_core PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/callout.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/circular_plot.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/circular_plot_widget.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/gui_mutex_guard.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/my_graphics_simple_text_item.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/my_slider.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/vertical_label.cpp
)
plexara_forms(plexum_core ${CMAKE_CURRENT_SOURCE_DIR}/forms/circularplotwindow.ui)
