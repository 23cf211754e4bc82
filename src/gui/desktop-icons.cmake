# The icons, cursors and splash picture, embedded under the names the program loads them by
# (":/icons/<name>"); the stored files are PNG whatever ending the name has.
set(spotrix_icon_dir ${PROJECT_SOURCE_DIR}/resources/icons/png)
# pairs of stored file and resource name
set(spotrix_icon_names
    splash.png         "MOXtoppic.png"
    logo.png           "spotrixlogo.png"
    zoomin-cursor.png  "zoomin_cursor.gif"
    zoomout-cursor.png "zoomout_cursor.gif"
    file-load.png      "File-LOAD.ico.gif"
    file-save.png      "File-SAVE.ico.gif"
    import.png         "import.ico.gif"
    network.png        "network.ico.gif"
    microarray.png     "microarray.gif"
    file-export.png    "File-EXPORT.ico.gif"
    printer.png        "printer.png"
    quit.png           "Protein-REMOVE.ico.gif"
    protein-colour.png "Protein-COLOUR.ico.gif"
    red.png            "red.ico.gif"
    blue.png           "blau.gif"
    green.png          "gruen.gif"
    black.png          "black.ico.gif"
    cancel.png         "cancel.ico.gif"
    window-group.png   "Window-GROUP.ico.gif"
    group.png          "group.gif"
    showname.png       "showname.ico.gif"
    protein-info.png   "Protein-INFO.ico.gif"
    settings-gel.png   "Settings-GEL.ico.gif"
    tools.png          "Tools.ico.gif"
    setlookandfeel.png "setlookandfeel.ico.gif"
    membrane.png       "membrane.gif"
    scissor.png        "scissor-icon.gif"
    codon.png          "codon.gif"
    protein.png        "protein.gif"
    matching.png       "matching.gif"
    new.png            "new.ico.gif"
    save.png           "save.ico.gif"
    pointer.png        "pointer.gif"
    move.png           "move-icon.gif"
    zoom.png           "zoom.gif"
    zoom-in.png        "zoom_in.ico.gif"
    zoom-out.png       "zoom_out.ico.gif"
    select.png         "select.ico.gif"
    whole-range.png    "arabidopsis.gif"
    panel2frame.png    "panel2frame.gif"
    ok.png             "ok.gif"
    protein-add.png    "Protein-ADD.ico.gif"
    spot.png           "spot.gif"
    eraser16.png       "eraser16.gif"
    eraser32.png       "eraser32.gif"
    lamp.png           "lamp.gif"
    back.png           "back.png"
    forward.png        "forward.png"
)
set(spotrix_icon_files)
list(LENGTH spotrix_icon_names spotrix_icon_count)
math(EXPR spotrix_icon_last "${spotrix_icon_count} - 1")
foreach(i RANGE 0 ${spotrix_icon_last} 2)
    math(EXPR j "${i} + 1")
    list(GET spotrix_icon_names ${i} file)
    list(GET spotrix_icon_names ${j} alias)
    set_source_files_properties(${spotrix_icon_dir}/${file} PROPERTIES QT_RESOURCE_ALIAS ${alias})
    list(APPEND spotrix_icon_files ${spotrix_icon_dir}/${file})
endforeach()
qt_add_resources(gui spotrix_icons PREFIX "/icons" BASE ${spotrix_icon_dir} FILES ${spotrix_icon_files})
