; A program as a Spectrum developer ships it: assembled with pasmo --tapbas
; into a tape of a BASIC loader (LOAD "" CODE, RANDOMIZE USR) and a CODE
; block. It prints a line and fills 9000h-93FFh with a pattern.

        org 8000h
start:  ld a,2
        call 1601h          ; print to the upper screen
        ld hl,message
print:  ld a,(hl)
        or a
        jr z,fill
        rst 10h
        inc hl
        jr print
fill:   ld hl,9000h
        ld bc,400h
next:   ld a,l
        xor h
        add a,c
        ld (hl),a
        inc hl
        dec bc
        ld a,b
        or c
        jr nz,next
        ret
message:
        db "LOADED FROM TAPE",0
        end start
